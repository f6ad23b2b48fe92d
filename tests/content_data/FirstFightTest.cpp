// The shipped numbers played through the real hit rule: how many blows each side
// of a first fight takes, and what the augments do to the player's line cast.
#include <gtest/gtest.h>

#include "combat/CombatFixture.h"
#include "core/EntityAirThrowability.h"
#include "platform/core/Transform.h"
#include "platform/reflect/AssetDatabase.h"

using namespace game;
using namespace engine;
using combat_test::CombatTest;
using combat_test::Fighter;

namespace {

class FirstFightTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    db = std::make_unique<AssetDatabase>(BRAWLER_ASSET_DIR);
    AssetDatabase::SetMain(db.get());
    ASSERT_EQ(db->LoadAll(), 0);
  }
  void TearDown() override {
    CombatTest::TearDown();
    AssetDatabase::SetMain(nullptr);
  }
  /// A fighter of one kind: its base values and its loadout from the data.
  Fighter Kind(bool isPlayer, const std::string& kind, const std::string& loadout, float x) {
    auto* d = db->Get<EntityDataSO>("fighters/" + kind);
    auto* list = db->Get<EntityAbilityList>("fighters/" + loadout);
    EXPECT_TRUE(d && list) << kind;
    return Spawn(isPlayer, x, list, d->maxEntityHealth, d->maxEntityShield);
  }
  /// Casts slot `slot` of `attacker`, then opens the volume it armed and lands one blow on
  /// `target` per window until the target is dead; returns the number of blows.
  int BlowsToKill(const Fighter& attacker, int slot, int volume, const Fighter& target) {
    attacker.actions->ChooseAction(slot);
    int blows = 0;
    while (target.stats->health > 0 && blows < 100) {
      target.stats->isImmune = false;  // landing immunity from a launch would skip blows
      attacker.help->OpenCollidermitIndex(volume);
      attacker.Touch(volume, target);
      ++blows;
      Frames(1);
    }
    return blows;
  }
  std::unique_ptr<AssetDatabase> db;
};

TEST_F(FirstFightTest, AGruntFallsToFiveJabsAndThePlayerToTenSlashes) {
  Fighter player = Kind(true, "player", "player_loadout", 0);
  Fighter grunt = Kind(false, "grunt", "grunt_loadout", 3);
  EXPECT_EQ(BlowsToKill(player, 0, 1, grunt), 5) << "the light chain arms the small front box";
  Frames(2);
  EXPECT_FALSE(grunt.stats->isAlive);

  Fighter other = Kind(false, "grunt", "grunt_loadout", -3);
  EXPECT_EQ(BlowsToKill(other, 0, 1, player), 10);
}

TEST_F(FirstFightTest, TheBossOutlastsAWholeLightChainSeveralTimesOver) {
  Fighter player = Kind(true, "player", "player_loadout", 0);
  Fighter boss = Kind(false, "warlord", "warlord_loadout", 3);
  EXPECT_GE(BlowsToKill(player, 0, 1, boss), 21);
}

struct AugmentCase {
  const char* augment;
  bool stunned, corroded, pulledIn, launched;
};

// The line cast (2 damage, knock-back) on a guard (3 health, 3 shield).
TEST_F(FirstFightTest, AugmentsChangeTheLineCastAsTheirTextSays) {
  const AugmentCase cases[] = {
      {nullptr, false, false, false, false},
      {"augments/electric", true, false, false, false},
      {"augments/radioactive", false, true, false, false},
      {"augments/magnetic", false, false, true, false},
      {"augments/pressure", false, false, false, true},
  };
  for (const AugmentCase& c : cases) {
    SCOPED_TRACE(c.augment ? c.augment : "none");
    auto* list = db->Get<EntityAbilityList>("fighters/player_loadout");
    AugmentSO* saved = list->augmentList[2];
    list->augmentList[2] = c.augment ? db->Get<AugmentSO>(c.augment) : nullptr;
    Fighter player = Kind(true, "player", "player_loadout", 0);
    list->augmentList[2] = saved;
    Fighter guard = Kind(false, "guard", "guard_loadout", 3);

    player.actions->ChooseAction(2);
    player.help->OpenCollidermitIndex(2);
    player.Touch(2, guard);
    EXPECT_EQ(guard.stats->shield, 1);
    EXPECT_EQ(guard.stats->isStunned, c.stunned);
    auto* air = guard.root->GetComponent<EntityAirThrowability>();
    ASSERT_NE(air, nullptr);
    EXPECT_EQ(air->myThrower.get() == player.root, c.launched);
    Tick(0.5f);
    EXPECT_EQ(guard.stats->health < 3, c.corroded) << "corrosion eats health over time";
    // A push follows the caster's facing (+z); a pull draws the guard toward the caster; a stun
    // stops the body where it stands.
    const Vector3 at = guard.root->transform()->position();
    EXPECT_EQ(at.x < 2.9f, c.pulledIn) << at.x;
    EXPECT_EQ(at.z > 0.1f, !c.pulledIn && !c.stunned) << at.z;
    engine::DestroyImmediate(player.root);
    engine::DestroyImmediate(guard.root);
    Frames(1);
  }
}

}  // namespace
