// Interruptions: timed ones are never extended, a direct release waits for the
// timer, and the controller's return to locomotion frees the mover.
#include <gtest/gtest.h>

#include "FighterAnimFixture.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

namespace fighter_test {
namespace {

using State = game::EntityMovement::MovementState;

TEST_F(FighterTest, MoverSetsUpWhenFirstEnabledAndStartsIdle) {
  MakeFighter(Controller({}));
  // Disabled before its first frame, the mover must not have looked up its `EntityBase` yet; the
  // lookup happens once it is enabled and a frame has run.
  mover->SetEnabled(false);  // as on a fighter template before its role is chosen
  Frames(2);
  EXPECT_EQ(mover->entityBase.get(), nullptr);
  mover->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(mover->entityBase.get(), base);
  EXPECT_EQ(mover->entityMovementState, State::Idle);
  EXPECT_FLOAT_EQ(mover->moveSpeed, 3.0f);
}

TEST_F(FighterTest, ASecondTimedInterruptNeitherExtendsNorRestarts) {
  MakeFighter(Controller({"OnHit"}));
  base->anim->Play("OnHit");  // out of locomotion, so only the timer can release
  mover->TimedInterrupt(2);
  EXPECT_TRUE(mover->doinginter);
  EXPECT_EQ(mover->entityMovementState, State::UnderEffect);
  Tick(0.5f);
  mover->TimedInterrupt(5);
  // 0.5 + 1.4 = 1.9 s, just inside the first interruption of 2 s. The next 0.2 s reaches 2.1 s,
  // where the mover must be free; had the second call counted, it would be held until 5.5 s.
  Tick(1.4f);
  EXPECT_EQ(mover->entityMovementState, State::UnderEffect);
  Tick(0.2f);
  EXPECT_EQ(mover->entityMovementState, State::Idle) << "released about 2 s after the first call";
  EXPECT_FALSE(mover->doinginter);
}

TEST_F(FighterTest, DirectReleaseDuringATimedInterruptKeepsTheEffect) {
  MakeFighter(Controller({"OnHit"}));
  base->anim->Play("OnHit");
  mover->TimedInterrupt(1);
  Tick(0.3f);
  // At 0.3 s of a 1 s interruption the release is ignored and not remembered as an early end. The
  // timer frees the mover itself, by 0.3 + 0.8 = 1.1 s.
  mover->SetInterrupt(false);
  EXPECT_EQ(mover->entityMovementState, State::UnderEffect);
  Tick(0.8f);
  EXPECT_EQ(mover->entityMovementState, State::Idle);
}

TEST_F(FighterTest, EffectSetDirectlyMakesTimedInterruptANoOp) {
  MakeFighter(Controller({"OnHit"}));
  base->anim->Play("OnHit");
  // Writing the state directly sets the effect without a timer, so `doinginter` stays false. A
  // timed interruption finds the mover already under an effect and starts nothing, so only
  // `SetInterrupt(false)` can end it.
  mover->entityMovementState = State::UnderEffect;
  mover->TimedInterrupt(0.5f);
  EXPECT_FALSE(mover->doinginter);
  Tick(1);
  EXPECT_EQ(mover->entityMovementState, State::UnderEffect) << "no timer was started to end it";
  mover->SetInterrupt(false);
  EXPECT_EQ(mover->entityMovementState, State::Idle);
  mover->SetInterrupt(true);
  EXPECT_EQ(mover->entityMovementState, State::UnderEffect);
}

TEST_F(FighterTest, ReturnToLocomotionReleasesTheMoverAndRestartsTheChains) {
  auto* ctrl = Controller({"Melee_1", "Melee_2"});
  for (const char* s : {"Melee_1", "Melee_2"}) {
    auto* st = ctrl->FindState(0, s);
    // A 0.3 s clip with an exit-time transition lets each attack return to locomotion without any
    // call from the test.
    st->motions.push_back({Clip(0.3f), 0, {}, {}, {}});
    engine::AnimatorTransition back;
    back.destination = "SimpleLocomotion";
    back.hasExitTime = true;
    st->transitions.push_back(back);
  }
  MakeFighter(ctrl);
  Frames(1);
  base->PlayLightMeleeAttack();
  mover->SetInterrupt(true);
  // Still inside the 0.3 s clip of Melee_1, so the second attack arrives before locomotion and
  // continues the chain.
  Tick(0.1f);
  base->PlayLightMeleeAttack();  // before locomotion: the chain goes on
  EXPECT_EQ(State(), "Melee_2");
  EXPECT_EQ(base->lightChain.index, 2);
  EXPECT_EQ(mover->entityMovementState, State::UnderEffect);
  // Long enough for the clip of Melee_2 to finish and the transition to run. The mover's per-frame
  // `StateCheck` then sees locomotion, frees the mover and sets the chain back to 0, so the next
  // attack is Melee_1 with no cooldown to wait for.
  Tick(0.4f);
  EXPECT_EQ(State(), "SimpleLocomotion");
  EXPECT_EQ(mover->entityMovementState, State::Idle);
  EXPECT_EQ(base->lightChain.index, 0);
  base->PlayLightMeleeAttack();
  EXPECT_EQ(State(), "Melee_1");
}

TEST_F(FighterTest, LocomotionDoesNotCutATimedInterruptShort) {
  // With no other state the fighter is in locomotion all the time, so `StateCheck` has a reason to
  // release the mover on every frame. The running timer has to win until 0.5 s, between the checks
  // at 0.3 s and 0.6 s.
  MakeFighter(Controller({}));
  mover->TimedInterrupt(0.5f);
  Tick(0.3f);
  EXPECT_EQ(mover->entityMovementState, State::UnderEffect);
  Tick(0.3f);
  EXPECT_EQ(mover->entityMovementState, State::Idle);
}

TEST_F(FighterTest, TimedInterruptFollowsScaledTime) {
  MakeFighter(Controller({"OnHit"}));
  base->anim->Play("OnHit");
  mover->TimedInterrupt(0.5f);
  // Two seconds of frames pass while scaled time stands still, so none of the 0.5 s is used up.
  // After the scale returns to 1, the 0.6 s that follow are enough.
  engine::Time::timeScale = 0;
  Tick(2);
  EXPECT_EQ(mover->entityMovementState, State::UnderEffect);
  engine::Time::timeScale = 1;
  Tick(0.6f);
  EXPECT_EQ(mover->entityMovementState, State::Idle);
}

TEST_F(FighterTest, APooledFighterIsNotLeftUnderATimerThatDied) {
  MakeFighter(Controller({"OnHit"}));
  base->anim->Play("OnHit");
  mover->TimedInterrupt(2);
  Tick(0.5f);
  // With the routine gone, nothing would ever clear `doinginter`. Left set, it would hold the
  // mover and turn away later timed interruptions, so both the flag and the state must be reset on
  // the way back.
  root->SetActive(false);  // ends the interruption routine
  Tick(3);
  root->SetActive(true);
  EXPECT_FALSE(mover->doinginter);
  EXPECT_EQ(mover->entityMovementState, State::Idle);
  mover->TimedInterrupt(0.2f);
  EXPECT_TRUE(mover->doinginter) << "a new interruption can start";
}

TEST_F(FighterTest, InterruptionHandsTheBodyToPhysicsAndBack) {
  MakeFighter(Controller({"OnHit"}));
  // Added before the first frame, so that the mover finds the body during its setup.
  auto* rb = root->AddComponent<engine::Rigidbody>();
  Frames(1);
  ASSERT_EQ(mover->rb.get(), rb);
  mover->entityMovementState = State::Moving;
  rb->SetKinematic(false);
  rb->SetVelocity(engine::Vector3(3, 0, 0));
  mover->SetInterrupt(true);
  EXPECT_FALSE(rb->isKinematic) << "under an effect the body answers to forces";
  EXPECT_EQ(rb->velocity(), engine::Vector3(0)) << "the mover's own motion is stopped";
  mover->SetInterrupt(false);
  EXPECT_TRUE(rb->isKinematic);
  // The body is kinematic at this point and must stay so, unlike after `SetInterrupt(true)` above,
  // which hands it to the forces.
  mover->entityMovementState = State::Moving;
  mover->TimedInterrupt(0.2f);
  EXPECT_TRUE(rb->isKinematic) << "a timed interruption from moving first stops the body";
}

}  // namespace
}  // namespace fighter_test
