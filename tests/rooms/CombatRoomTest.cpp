// The shipped arena played through: the player walks into a combat room, which
// locks; its waves come one at a time after the wipe delay; kills through the
// real damage path win the level once, and the room opens again.
#include <gtest/gtest.h>

#include <algorithm>

#include "RoomsFixture.h"
#include "ai/AIBasicMovement.h"
#include "arena/CombatRoom.h"
#include "arena/Spawner.h"
#include "arena/WaveData.h"
#include "core/EntityStats.h"
#include "core/GameStateManager.h"
#include "core/VariableAssets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "player/PlayerMovement.h"
#include "services/ObjectPooler.h"

using namespace engine;
using namespace game;

namespace arena_test {
namespace {

int Alive(const Spawner& s) {
  int n = 0;
  for (const auto& e : s.PrefabsSpawned)
    if (e)
      if (auto* st = e->GetComponent<EntityStats>(); st && st->isAlive) ++n;
  return n;
}

bool Locked(const CombatRoom& room) {
  return std::all_of(room.roomLockers.begin(), room.roomLockers.end(), [](const auto& c) { return c && c->enabled(); });
}

void KillOne(const Spawner& s) {
  for (const auto& e : s.PrefabsSpawned)
    if (e)
      if (auto* st = e->GetComponent<EntityStats>(); st && st->isAlive) {
        st->isImmune = false;
        st->DealHealthDamage(1000);
        return;
      }
}

TEST_F(ArenaTest, ACombatRoomLocksReleasesWavesInTurnAndOpensOnTheWin) {
  testing_support::LogCapture log;
  LoadArena(3);
  ASSERT_EQ(loadProblems, 0);
  GameStateManager::Instance->StartGame();
  auto* player = Scene::FindObjectOfType<PlayerMovement>();
  ASSERT_TRUE(player);

  // The combat room nearest the first room.
  CombatRoom* room = nullptr;
  for (CombatRoom* c : Scene::FindObjectsOfType<CombatRoom>())
    if (!room || glm::length(c->transform()->position()) < glm::length(room->transform()->position())) room = c;
  ASSERT_TRUE(room) << "every layout has a default room with a fight in it";
  Spawner* spawner = room->mySpawner;
  ASSERT_TRUE(spawner);
  EXPECT_TRUE(spawner->PrefabsSpawned.empty()) << "nothing comes before the player walks in";
  EXPECT_FALSE(Locked(*room));

  // Walk in: the player is moved from the first room onto this room's floor.
  player->transform()->SetPosition(room->transform()->position() + Vector3(0, 0.1f, 0));
  Tick(0.2f);
  EXPECT_TRUE(room->triggered);
  EXPECT_TRUE(Locked(*room));
  const auto& waves = spawner->Waves()->WaveList;
  ASSERT_GE(waves.size(), 2u);

  // A kill of an enemy from outside the room's waves does not count.
  auto* grunt = db->Get<GameObjectSO>("waves/enemies/grunt");
  GameObject* stranger = ObjectPooler::Instance->SpawnFromPool(grunt->Prefab, Vector3(0, 0, 5), math::identity);
  ASSERT_TRUE(stranger);
  Tick(0.1f);
  stranger->GetComponent<EntityStats>()->DealHealthDamage(1000);
  Tick(0.1f);
  EXPECT_EQ(spawner->totalKills, 0);

  int released = 0;
  for (size_t w = 0; w < waves.size(); ++w) {
    EXPECT_EQ(int(spawner->PrefabsSpawned.size()), released) << "wave " << w << " waits for its delay";
    Tick(spawner->spawntime + 0.2f);
    released += waves[w]->EnemiesInWave;
    ASSERT_EQ(int(spawner->PrefabsSpawned.size()), released) << "wave " << w << " comes whole, and alone";
    for (const auto& e : spawner->PrefabsSpawned) {
      if (e && e->GetComponent<EntityStats>()->isAlive) {
        EXPECT_EQ(e->GetComponent<AIBasicMovement>()->myTarget.get(), player->transform());
      }
    }
    // Wiping out all but one keeps the next wave back.
    while (Alive(*spawner) > 1) {
      KillOne(*spawner);
      Tick(0.05f);
    }
    Tick(spawner->spawntime + 0.2f);
    EXPECT_EQ(int(spawner->PrefabsSpawned.size()), released);
    EXPECT_TRUE(Locked(*room));
    KillOne(*spawner);
    Tick(0.05f);
  }
  EXPECT_EQ(spawner->totalKills, spawner->killsToPass);
  EXPECT_FALSE(Locked(*room));
  EXPECT_EQ(log.Count("Win"), 1u);
  EXPECT_EQ(log.Count("Unlock!"), 1u);
  EXPECT_EQ(log.Count("Level won"), 1u);
  Tick(3.f);
  EXPECT_EQ(log.Count("Level won"), 1u);
}

TEST_F(ArenaTest, APlayersDeathEndsTheLevelInTheLog) {
  testing_support::LogCapture log;
  LoadArena(1);
  GameStateManager::Instance->StartGame();
  auto* player = Scene::FindObjectOfType<PlayerMovement>();
  ASSERT_TRUE(player);
  auto* stats = player->GetComponent<EntityStats>();
  stats->isImmune = false;
  stats->DealHealthDamage(1000);
  Tick(0.5f);
  EXPECT_EQ(log.Count("Level lost: the player died"), 1u);
  EXPECT_EQ(GameStateManager::Instance->gameState, GameStateManager::GameState::End);
}

}  // namespace
}  // namespace arena_test
