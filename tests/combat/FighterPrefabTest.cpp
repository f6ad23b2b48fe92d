// The authored fighter file: one prefab that loads cleanly, becomes a player or
// an enemy, and carries an attack from a slot to the struck fighter through the
// real physics and animation services.
#include <gtest/gtest.h>

#include "ai/AIStats.h"
#include "assembly/EntityController.h"
#include "combat/CombatFixture.h"
#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "platform/reflect/AssetDatabase.h"
#include "player/PlayerStats.h"

using namespace game;
using namespace engine;
using State = EntityActionHolder::AbilityState;

namespace {

class FighterPrefabTest : public combat_test::CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    db = std::make_unique<AssetDatabase>(std::filesystem::path(BRAWLER_FIXTURE_DIR) / "combat");
    AssetDatabase::SetMain(db.get());
    db->LoadAll();
    prefab = db->FindPrefab("prefabs/fighter");
  }
  void TearDown() override {
    CombatTest::TearDown();
    AssetDatabase::SetMain(nullptr);
  }
  GameObject* Place(bool isPlayer, const Vector3& pos) {
    prefab->root()->GetComponent<EntityController>()->isPlayer = isPlayer;
    // The controller is not a prefab field yet; the template gets it here.
    prefab->root()->GetComponentInChildren<Animator>(true)->SetController(
        db->Get<AnimatorController>("animation/fighter"));
    GameObject* go = Instantiate(*prefab, pos, math::identity);
    Frames(2);
    return go;
  }

  std::unique_ptr<AssetDatabase> db;
  Prefab* prefab = nullptr;
};

TEST_F(FighterPrefabTest, LoadsCleanlyAndFightsThroughTheRealServices) {
  ASSERT_NE(prefab, nullptr);
  testing_support::LogCapture log;
  GameObject* player = Place(true, Vector3(0));
  GameObject* enemy = Place(false, Vector3(0, 0, 2));
  EXPECT_EQ(player->tag, "Player");
  EXPECT_EQ(enemy->tag, "Enemy");
  auto* enemyStats = enemy->GetComponent<EntityStats>();
  ASSERT_NE(dynamic_cast<AIStats*>(enemyStats), nullptr);
  ASSERT_NE(dynamic_cast<PlayerStats*>(player->GetComponent<EntityStats>()), nullptr);
  EXPECT_EQ(enemyStats->health, 12);
  EXPECT_EQ(enemyStats->shield, 4);

  // Slot 0 holds the loadout's UpperCut (frontalBox_Small, 3 damage, knock-back) with Electric.
  auto* actions = player->GetComponent<EntityActionManager>();
  ASSERT_EQ(actions->actionHolders.size(), 2u);
  auto* casting = player->GetComponent<EntityCasting>();
  actions->ChooseAction(0);
  EXPECT_EQ(actions->actionHolders[0]->state, State::active);
  EXPECT_TRUE(player->GetComponentInChildren<Animator>()->IsInState("UpperCut"));
  Tick(0.05f);
  EXPECT_FALSE(casting->castColliders[9]->gameObject()->activeSelf());
  Tick(0.1f);
  EXPECT_TRUE(casting->castColliders[9]->gameObject()->activeSelf()) << "the clip's event opened slot 9";
  // 3 on a shield of 4, then Electric's extra shield damage needs 2 left: 1 is not enough.
  EXPECT_EQ(enemyStats->shield, 1);
  EXPECT_TRUE(enemyStats->isStunned) << "Electric stuns";
  ASSERT_NE(enemyStats->lastAbilityHit, nullptr);
  EXPECT_FLOAT_EQ(enemyStats->lastAbilityHit->stunTime, 2.f);
  EXPECT_FLOAT_EQ(db->Get<AbilityFunctional>("abilities/uppercut")->stunTime, 1.f) << "the asset is untouched";
  Tick(0.2f);
  EXPECT_FALSE(casting->castColliders[9]->gameObject()->activeSelf());
  Tick(2.f);
  EXPECT_EQ(actions->actionHolders[0]->state, State::ready);
  // The knock-back's diagnostic line is the only line the attack writes.
  for (const std::string& line : log.lines())
    if (line != "Koncking back") ADD_FAILURE() << "unexpected log line: " << line;
  EXPECT_EQ(log.Count("Koncking back"), 1u);
}

}  // namespace
