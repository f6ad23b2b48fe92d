// Ability slots: building them from the loadout, the gate, and the
// ready / active / cooldown cycle.
#include <gtest/gtest.h>

#include "combat/CombatFixture.h"
#include "core/EntityAirThrowability.h"

using namespace game;
using namespace engine;
using combat_test::CombatTest;
using combat_test::Fighter;
using State = EntityActionHolder::AbilityState;

namespace {

// Every cast a fighter makes raises onCast, and the listener adds one to casts, so the tests judge
// a use by what reached EntityCasting and not only by the slot's state.
class SlotsTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    onCast = static_cast<GameObjectEvent*>(assets.emplace_back(CreateAsset<GameObjectEvent>("OnCast")).get());
    Listen(onCast, [this](GameObject*) { ++casts; });
    // Set on the template, before any Spawn, so that each fighter copied from it raises this
    // event. The count therefore sums all slots and fighters of one test.
    fighterTemplate->root()->GetComponent<EntityCasting>()->onCast = onCast;
  }
  GameObjectEvent* onCast = nullptr;
  int casts = 0;
};

TEST_F(SlotsTest, LoadoutBuildsEverySlotEvenEmptyOnes) {
  AbilityFunctional* a = Ability("Hit");
  AugmentSO* orphan = Augment(AugmentSO::AugmentType::Electric);
  // Slots 0 and 2 share one ability, and slot 1 has an augment but no ability to carry it.
  EntityAbilityList* loadout = Loadout({a, nullptr, a, nullptr, nullptr}, {nullptr, orphan, nullptr, nullptr, nullptr});
  Fighter f = Spawn(true, 0, loadout);
  ASSERT_EQ(f.actions->actionHolders.size(), 5u);
  EXPECT_TRUE(f.Slot(0)->isDefaultAction);
  EXPECT_FALSE(f.Slot(1)->isDefaultAction);
  EXPECT_EQ(f.Slot(1)->augment, nullptr) << "an augment on an empty slot is not taken";
  // Slot 1 exists but is empty, 7 lies past the five slots and -1 before them. Each call must
  // return without casting or touching a state.
  f.actions->ChooseAction(1);
  f.actions->ChooseAction(7);
  f.actions->ChooseAction(-1);
  EXPECT_EQ(casts, 0);
  EXPECT_EQ(f.Slot(1)->state, State::ready);
}

TEST_F(SlotsTest, LoadoutShorterThanItsSlotCountIsReportedAndStillBuilt) {
  AbilityFunctional* a = Ability("Hit");
  EntityAbilityList* loadout = Loadout({a});
  loadout->name = "fighters/short";
  loadout->abilitySlots = 3;
  loadout->augmentList.clear();
  // Capturing starts before Spawn because the mismatch is reported while the slots are built.
  testing_support::LogCapture log;
  Fighter f = Spawn(true, 0, loadout);
  ASSERT_EQ(f.actions->actionHolders.size(), 3u);
  EXPECT_EQ(f.Slot(0)->ability, a);
  EXPECT_EQ(f.Slot(0)->augment, nullptr);
  EXPECT_EQ(f.Slot(2)->ability, nullptr);
  EXPECT_TRUE(
      log.Contains("Loadout 'fighters/short' lists 1 abilities and 0 augments for 3 slots; slots beyond a "
                   "list get nothing from it"));
  f.actions->ChooseAction(0);
  EXPECT_EQ(casts, 1) << "the slots it does fill still work";
}

TEST_F(SlotsTest, NormalUseCyclesActiveCooldownReady) {
  AbilityFunctional* a = Ability("Hit");
  // Active lasts until 0.2 s and cooldown until about 1.2 s. The checks fall at 0.15 (active),
  // 0.25 (cooldown), 1.15 (still cooldown) and 1.35 (ready), far enough from the switches that the
  // length of a step does not matter.
  a->activeTime = 0.2f;
  a->cooldownTime = 1.f;
  Fighter f = Spawn(true, 0, Loadout({a}));
  f.actions->ChooseAction(0);
  EXPECT_EQ(casts, 1);
  EXPECT_EQ(f.Slot(0)->state, State::active);
  Tick(0.15f);
  EXPECT_EQ(f.Slot(0)->state, State::active);
  // Had this second use restarted the active time, the slot would stay active until 0.35 and the
  // check at 0.25 would fail.
  f.actions->ChooseAction(0);
  Tick(0.1f);
  EXPECT_EQ(f.Slot(0)->state, State::cooldown);
  f.actions->ChooseAction(0);
  Tick(0.9f);
  EXPECT_EQ(f.Slot(0)->state, State::cooldown);
  EXPECT_EQ(casts, 1) << "uses while active or cooling down do nothing";
  Tick(0.2f);
  EXPECT_EQ(f.Slot(0)->state, State::ready);
  f.actions->ChooseAction(0);
  EXPECT_EQ(casts, 2);
}

TEST_F(SlotsTest, GateRefusesAirborneStunnedAndDead) {
  AbilityFunctional* a = Ability("Hit");
  Fighter f = Spawn(true, 0, Loadout({a}));
  auto* air = f.root->GetComponent<EntityAirThrowability>();
  // Each condition is set alone and cleared before the next, so a count of zero shows that each
  // one refuses by itself. The launch case goes through ChooseActionWithAction to show that both
  // entry points obey the gate.
  air->inAir = true;
  f.actions->ChooseAction(0);
  air->inAir = false;
  air->launch = true;
  f.actions->ChooseActionWithAction(a);
  air->launch = false;
  f.stats->isStunned = true;
  f.actions->ChooseAction(0);
  f.stats->isStunned = false;
  f.actions->canAttack = false;
  f.actions->ChooseAction(0);
  EXPECT_EQ(casts, 0);
  f.actions->canAttack = true;
  // Works at once, which also shows that the refused tries started no cooldown.
  f.actions->ChooseAction(0);
  EXPECT_EQ(casts, 1) << "usable again once landed and free";
}

TEST_F(SlotsTest, UseByAbilityFiresEverySlotHoldingIt) {
  AbilityFunctional* a = Ability("Hit");
  AbilityFunctional* b = Ability("Other");
  Fighter f = Spawn(true, 0, Loadout({a, b, a}));
  f.actions->ChooseActionWithAction(a);
  EXPECT_EQ(casts, 2);
  EXPECT_EQ(f.Slot(0)->state, State::active);
  EXPECT_EQ(f.Slot(1)->state, State::ready);
  EXPECT_EQ(f.Slot(2)->state, State::active);
}

TEST_F(SlotsTest, HoldUseTurnsActiveAtTheNextStepAndCoolsAfterRelease) {
  AbilityFunctional* block = Ability("Block", CastType::block);
  block->isHoldAction = true;
  block->cooldownTime = 0.5f;
  Fighter f = Spawn(true, 0, Loadout({nullptr, block}));
  EntityActionHolder* slot = f.Slot(1);
  ASSERT_TRUE(slot->isHoldAction);
  // The cast goes out within this call, but the state changes only in the slot's own step, so it
  // still reads ready right after.
  slot->DoHoldAction(f.root);
  EXPECT_EQ(casts, 1);
  EXPECT_EQ(slot->state, State::ready);
  Frames(1);
  EXPECT_EQ(slot->state, State::active);
  Frames(30);
  EXPECT_EQ(slot->state, State::active) << "stays active while held";
  slot->UnHoldAction(f.root);
  Frames(1);
  EXPECT_EQ(slot->state, State::cooldown);
  Tick(0.6f);
  EXPECT_EQ(slot->state, State::ready);

  // Released before the next step: never active, no cooldown.
  slot->DoHoldAction(f.root);
  // Both calls fall between two steps, so the step finds nothing held and leaves the slot ready.
  slot->UnHoldAction(f.root);
  Frames(2);
  EXPECT_EQ(slot->state, State::ready);
}

}  // namespace
