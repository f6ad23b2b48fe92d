// Broken arena data: each fault gives one clear log line naming what is wrong,
// and the level still plays or ends cleanly: no hang, no room locked for good.
#include <gtest/gtest.h>

#include <functional>

#include "RoomsFixture.h"
#include "arena/CombatRoom.h"
#include "arena/Spawner.h"
#include "arena/WaveData.h"
#include "core/EntityStats.h"
#include "core/GameStateManager.h"
#include "core/VariableAssets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "player/PlayerMovement.h"
#include "services/ObjectPooler.h"

using namespace engine;
using namespace game;

namespace arena_test {
namespace {

struct BadCase {
  const char* what;
  /// Breaks the data; runs after the scene is built and before its first frame.
  std::function<void(AssetDatabase&)> breakIt;
  const char* logLine;  // a part of the one line that names the fault
  bool roomsGrow;
};

class BadInputTest : public ArenaTest, public ::testing::WithParamInterface<BadCase> {};

Room* FirstRoomTemplate(AssetDatabase& db) {
  return db.FindPrefab("prefabs/rooms/first")->root()->GetComponent<Room>();
}

const BadCase kCases[] = {
    {"a room template without connectors or spawn points",
     [](AssetDatabase& db) {
       Room* r = FirstRoomTemplate(db);
       r->connectors.clear();
       r->smallRoomSpawnPositions.clear();
       r->mediumRoomSpawnPositions.clear();
       r->largeRoomSpawnPositions.clear();
     },
     "no spawn positions; no rooms grow from it", false},
    {"a generator with zero budgets",
     [](AssetDatabase&) {
       auto* gen = Scene::FindObjectOfType<RoomGenerator>();
       gen->minimumDefaultRooms = gen->maxDefaultRooms = gen->maxChipRooms = gen->maxBossRooms = 0;
     },
     "every room budget is empty", true},  // the room with the level's fight is placed all the same
    {"a level counter past the end of the wave table",
     [](AssetDatabase& db) { db.Get<IntSO>("flow/level_count")->Integer = 40; }, "is past the end of wave plan", true},
    {"a level with no waves",
     [](AssetDatabase& db) {
       auto* plan = db.Get<WaveListListSO>("waves/plan");
       static WaveListSO empty;
       plan->WaveListList[0] = &empty;
     },
     "has no waves; it releases nothing", true},
    {"an empty wave", [](AssetDatabase& db) { db.Get<WaveSO>("waves/plan/level_01_wave_1")->EnemiesInWave = 0; },
     "asks for 0 enemies but names 2 templates", true},
    {"an enemy template missing from the pool",
     [](AssetDatabase& db) {
       ObjectPooler::Instance->poolDictionary.erase(db.Get<GameObjectSO>("waves/enemies/grunt")->Prefab);
     },
     "Pool with tag Grunt does not exist.", true},
};

TEST_P(BadInputTest, NamesTheFaultOnceAndTheLevelGoesOn) {
  const BadCase& c = GetParam();
  testing_support::LogCapture log;
  Random::InitState(3);
  ASSERT_TRUE(scenes->LoadScene(SceneManager::kArena));
  SetLevelFlowAside();
  c.breakIt(*db);
  // A won level brings the next one; with ads the win screen waits for a
  // control, so this level's rooms stay to be checked.
  db->Get<BooleanSO>("flow/ads_enabled")->Boolean = true;
  Tick(12.f);
  EXPECT_EQ(Scene::FindObjectsOfType<Room>().size() > 1, c.roomsGrow) << c.what;

  // Walk into every combat room and fight whatever comes: no room stays locked.
  GameStateManager::Instance->StartGame();
  auto* player = Scene::FindObjectOfType<PlayerMovement>();
  for (CombatRoom* room : Scene::FindObjectsOfType<CombatRoom>()) {
    player->transform()->SetPosition(room->transform()->position() + Vector3(0, 0.1f, 0));
    Tick(0.2f);
    for (int step = 0; step < 60 && room->roomLockers[0]->enabled(); ++step) {
      Tick(1.f);
      for (const auto& e : room->mySpawner->PrefabsSpawned)
        if (e)
          if (auto* st = e->GetComponent<EntityStats>(); st && st->isAlive) {
            st->isImmune = false;
            st->DealHealthDamage(1000);
          }
    }
    EXPECT_FALSE(room->roomLockers[0]->enabled()) << c.what << ": " << room->name() << " stays locked";
  }
  size_t lines = 0;
  for (const auto& l : log.lines()) lines += l.find(c.logLine) != std::string::npos;
  EXPECT_GE(lines, 1u) << c.what << ": " << [&] {
    std::string all;
    for (auto& l : log.lines())
      if (l.find("Spawn Room") == std::string::npos && l.find("aaa") == std::string::npos) all += l + "\n";
    return all;
  }();
}

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.what; }

INSTANTIATE_TEST_SUITE_P(Faults, BadInputTest, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace arena_test
