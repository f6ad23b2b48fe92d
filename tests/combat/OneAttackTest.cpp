// One attack end to end through the real physics and animation services: a slot
// use casts, the "Jab" clip's events open and close the armed volume at their
// frames, the physics contact in the window deals the damage, and the slot
// cycles back to ready.
#include <gtest/gtest.h>

#include "combat/CombatFixture.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"

using namespace game;
using namespace engine;
using combat_test::CombatTest;
using combat_test::Fighter;
using State = EntityActionHolder::AbilityState;

namespace {

class OneAttackTest : public CombatTest {};

TEST_F(OneAttackTest, SlotToDamageAndBack) {
  AbilityFunctional* jab = Ability("Jab", CastType::frontalBox_Small);
  jab->shieldDmg = 2;
  jab->activeTime = 0.2f;
  jab->cooldownTime = 1.f;
  int hits = 0;
  Listen(onHit, [&](GameObject*) { ++hits; });

  Fighter player = Spawn(true, 0, Loadout({jab}));
  Fighter enemy = Spawn(false, 0);
  // Right in front of the player, inside the reach of its volumes: physics reports the contacts.
  enemy.root->transform()->SetPosition(Vector3(0, 0, 2));
  Frames(2);

  testing_support::LogCapture log;
  player.actions->ChooseAction(0);
  EXPECT_EQ(player.Slot(0)->state, State::active);
  EXPECT_EQ(player.Volume(9)->myAbility, jab) << "frontalBox_Small arms slot 9";
  Tick(0.05f);
  EXPECT_FALSE(player.Volume(9)->gameObject()->activeSelf()) << "not before the clip's frame";
  EXPECT_EQ(enemy.stats->shield, 10);

  Tick(0.1f);
  ASSERT_TRUE(player.Volume(9)->gameObject()->activeSelf());
  EXPECT_EQ(player.casting->combatState, EntityCasting::CombatStates::Attacking);
  EXPECT_EQ(enemy.stats->shield, 8) << "one hit per window while the target stays inside";
  EXPECT_EQ(hits, 1);
  ASSERT_NE(enemy.stats->lastAbilityHit, nullptr);
  EXPECT_NE(enemy.stats->lastAbilityHit, static_cast<AbilitySO*>(jab));

  Tick(0.1f);
  EXPECT_EQ(player.Slot(0)->state, State::cooldown);
  Tick(0.1f);
  EXPECT_FALSE(player.Volume(9)->gameObject()->activeSelf()) << "the window closes";
  EXPECT_EQ(player.casting->combatState, EntityCasting::CombatStates::Idle);
  Tick(0.8f);
  EXPECT_EQ(player.Slot(0)->state, State::cooldown);
  Tick(0.2f);
  EXPECT_EQ(player.Slot(0)->state, State::ready);
  EXPECT_EQ(jab->shieldDmg, 2);
  for (const std::string& line : log.lines()) ADD_FAILURE() << "unexpected log line: " << line;
}

}  // namespace
