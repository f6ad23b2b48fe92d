// Ability data as authored files: fields by name, enums by name, references by id.
#include <gtest/gtest.h>

#include "combat/CombatFixture.h"
#include "platform/reflect/AssetDatabase.h"

using namespace game;
using namespace engine;

namespace {

class AbilityAssetTest : public combat_test::CombatTest {};

TEST_F(AbilityAssetTest, AuthoredLoadoutLoadsWithItsAbilitiesAndAugments) {
  // The capture has to exist before LoadAll, because each line logged during the load is turned
  // into a failure below, with its text as the message.
  testing_support::LogCapture log;
  AssetDatabase db(std::filesystem::path(BRAWLER_FIXTURE_DIR) / "combat");
  db.LoadAll();
  for (const std::string& line : log.lines()) ADD_FAILURE() << line;

  auto* uppercut = db.Get<AbilityFunctional>("abilities/uppercut");
  ASSERT_NE(uppercut, nullptr);
  EXPECT_EQ(uppercut->name, "UpperCut");
  EXPECT_EQ(uppercut->castType, CastType::frontalBox_Small);
  EXPECT_EQ(uppercut->shieldDmg, 3);
  EXPECT_FLOAT_EQ(uppercut->displacementStrength, 2.5f);
  EXPECT_FLOAT_EQ(uppercut->stunTime, 1.0f) << "unset fields keep their defaults";
  EXPECT_FLOAT_EQ(uppercut->ilvunerabilityTime, 3.0f);
  EXPECT_EQ(uppercut->Description, "A rising blow.");

  auto* loadout = db.Get<EntityAbilityList>("fighters/loadout");
  ASSERT_NE(loadout, nullptr);
  ASSERT_EQ(loadout->AbilityList.size(), 2u);
  // Comparing pointers shows that the reference resolved to the very object the database hands out
  // for that id, not to an equal copy.
  EXPECT_EQ(loadout->AbilityList[0], uppercut);
  // The second entry is authored empty and still counts towards the size, so later abilities would
  // keep their index and stay paired with the augment at the same index.
  EXPECT_EQ(loadout->AbilityList[1], nullptr);
  auto* electric = db.Get<AugmentSO>("augments/electric");
  ASSERT_NE(electric, nullptr);
  EXPECT_EQ(electric->augmentType, AugmentSO::AugmentType::Electric);
  EXPECT_EQ(loadout->augmentList[0], electric);

  // The loaded loadout drives a fighter's slots.
  combat_test::Fighter f = Spawn(true, 0, loadout);
  // The size is asserted, not just expected, because Slot() indexes the holders without a bounds
  // check.
  ASSERT_EQ(f.actions->actionHolders.size(), 2u);
  EXPECT_EQ(f.Slot(0)->ability, uppercut);
  EXPECT_EQ(f.Slot(0)->augment, electric);
}

}  // namespace
