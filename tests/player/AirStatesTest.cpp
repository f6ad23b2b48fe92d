// Air launch, juggling, landing immunity, air collisions and the state hooks
// that hold a fighter's mover while its in-air and get-up states play.
#include <gtest/gtest.h>

#include "core/AirCollisionDetector.h"
#include "core/AirStateHooks.h"
#include "core/EntityAirThrowability.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "player/PlayerFixture.h"

using namespace engine;
using namespace game;
using combat_test::Fighter;
using MovementState = EntityMovement::MovementState;

namespace {

// Spawned fighters come from the player fixture. Air prepares one for flight with known speeds,
// and `hooked` is a small controller for the one test that needs state behaviours.
class AirStatesTest : public player_test::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    hooked = CreateAsset<AnimatorController>("Hooked");
    hooked->AddParameter("InAir", AnimatorParameterType::Bool);
    hooked->AddLayer("Base");
    hooked->AddState(0, "SimpleLocomotion");
    // The three hooks under test each sit on a state of their own: two that hold the mover and one
    // that releases it. SimpleLocomotion has none, so the default state leaves the mover alone.
    hooked->AddState(0, "GetUp").AddBehaviour<GetupStun>();
    hooked->AddState(0, "Fall").AddBehaviour<InAirStun>();
    hooked->AddState(0, "Idle").AddBehaviour<IdleStateHelp>();
    hooked->layers[0].defaultState = "SimpleLocomotion";
  }
  /// A fighter whose model is its height controller.
  EntityAirThrowability* Air(const Fighter& f, float ascent = 4.f, float descent = 2.f) {
    auto* air = f.root->GetComponent<EntityAirThrowability>();
    // Only the model moves up and down while the root stays on the ground. The resting position
    // and current height are taken from the model, so that a flight starts and ends where it
    // stands.
    air->heightController = f.model->transform();
    air->initialPos = f.model->transform()->localPosition();
    air->currentHeight = air->initialPos.y;
    air->ascentSpeed = ascent;
    air->descentSpeed = descent;
    return air;
  }
  static float Height(const Fighter& f) { return f.model->transform()->localPosition().y; }

  std::unique_ptr<AnimatorController> hooked;
};

// With a top of 1, rising at 4 takes 0.25 s and falling at 2 takes 0.5 s, so the landing comes at
// about 0.75 s. The checks fall at 0.2, 0.3, 0.5, 0.8 and 1.4 s; immunity lasts 0.5 s from the
// landing, to about 1.25 s, which the last one is past.
TEST_F(AirStatesTest, LaunchRisesToTheTopInAQuarterSecondThenFallsAndLandsImmune) {
  Fighter f = Spawn(false, 0.f);
  EntityAirThrowability* air = Air(f);
  air->immunityTime = 0.5f;
  f.stats->DoAirLaunch(nullptr);
  EXPECT_TRUE(f.model->GetComponent<Animator>()->GetBool("InAir"));
  Tick(0.2f);
  EXPECT_TRUE(air->launch && air->inAir);
  EXPECT_GT(Height(f), 0.6f);
  Tick(0.1f);
  EXPECT_FALSE(air->launch) << "at the top after about 0.25 s";
  EXPECT_TRUE(air->inAir);
  EXPECT_NEAR(air->currentHeight, 0.9f, 0.05f) << "0.05 s of falling since the top";
  Tick(0.2f);
  EXPECT_NEAR(air->currentHeight, 0.5f, 0.05f) << "falls at descentSpeed";
  Tick(0.3f);
  EXPECT_FALSE(air->inAir);
  EXPECT_FLOAT_EQ(Height(f), 0.f);
  EXPECT_TRUE(f.stats->isImmune) << "landing immunity";
  EXPECT_FALSE(f.model->GetComponent<Animator>()->GetBool("InAir"));
  Tick(0.6f);
  EXPECT_FALSE(f.stats->isImmune);
}

TEST_F(AirStatesTest, JugglingLiftsShrinkFromTheSecondHitAndStayBelowTheTop) {
  Fighter f = Spawn(false, 0.f);
  EntityAirThrowability* air = Air(f);
  air->inAir = true;
  struct Step {
    float before, after;
  };
  // maxHeight 1, descentHitAmount 1.2, decayStrength 0.5: none, +1.2, +0.8, +0.6, +0.48, capped at 1.
  const Step steps[] = {{0.5f, 0.5f}, {0.2f, 1.f}, {0.1f, 0.9f}, {0.2f, 0.8f}, {0.2f, 0.68f}};
  // Only the height is reset between hits; the count of lifts carries over and makes each one
  // weaker. The lift is 1.2 / (1 + 0.5 * n) with n earlier lifts, so the third hit adds 1.2 / 1.5
  // = 0.8 and takes 0.1 to 0.9.
  for (const Step& s : steps) {
    air->currentHeight = s.before;
    air->KeepInAir();
    EXPECT_NEAR(air->currentHeight, s.after, 1e-4f) << "hit " << air->decayCount;
  }
}

TEST_F(AirStatesTest, AHitPausesTheFallForTheEnemysHangTime) {
  Fighter f = Spawn(false, 0.f);
  EntityAirThrowability* air = Air(f);
  // The ticks below are chosen around this default: 0.25 s is still inside the pause, 0.45 s is
  // past it.
  ASSERT_FLOAT_EQ(air->keepInAirTime, 0.3f);
  air->inAir = true;
  air->currentHeight = 0.9f;
  f.stats->DealShieldDamage(1);  // a hit while airborne juggles
  EXPECT_TRUE(air->keepInAir);
  Tick(0.25f);
  EXPECT_FLOAT_EQ(air->currentHeight, 0.9f);
  Tick(0.2f);
  EXPECT_LT(air->currentHeight, 0.9f);
}

TEST_F(AirStatesTest, ASecondLandingRestartsTheLandingImmunity) {
  Fighter f = Spawn(false, 0.f);
  // At 40 units a second the whole flight takes about 0.05 s, so each launch has landed well
  // before the next check.
  EntityAirThrowability* air = Air(f, 40.f, 40.f);
  air->immunityTime = 0.5f;
  f.stats->DoAirLaunch(nullptr);
  Tick(0.2f);
  ASSERT_FALSE(air->inAir);
  Tick(0.3f);
  // The second launch comes while the first immunity is still running. If that first timer were
  // left to finish, it would switch immunity off shortly after the second landing and the check at
  // 0.9 s would fail.
  f.stats->DoAirLaunch(nullptr);
  Tick(0.1f);
  ASSERT_FALSE(air->inAir);
  Tick(0.3f);
  EXPECT_TRUE(f.stats->isImmune) << "0.6 s after the first landing, 0.3 s after the second";
  Tick(0.3f);
  EXPECT_FALSE(f.stats->isImmune);
}

TEST_F(AirStatesTest, AnAirborneFighterLaunchesEveryoneItTouchesButItsThrower) {
  Fighter thrower = Spawn(true, 0.f);
  Fighter flying = Spawn(false, 10.f);
  Fighter a = Spawn(false, 20.f);
  Fighter b = Spawn(false, 30.f);
  // The fighters stand ten units apart and contacts are passed to the detector by hand, so the
  // test alone decides who touches whom and when.
  GameObject* go = GameObject::Create("AirDetector", flying.root->transform());
  auto* detector = go->AddComponent<AirCollisionDetector>();
  Frames(1);
  detector->OnTriggerEnter(a.body);
  EXPECT_FALSE(a.root->GetComponent<EntityAirThrowability>()->launch) << "only while airborne";

  // The launch names `thrower`, and that name has to pass on to everyone the flying fighter hits.
  // It is also what exempts the thrower in the loop below.
  flying.stats->DoAirLaunch(thrower.root);
  Frames(1);
  for (const Fighter* other : {&a, &b, &thrower}) detector->OnTriggerEnter(other->body);
  for (const Fighter* hit : {&a, &b}) {
    auto* air = hit->root->GetComponent<EntityAirThrowability>();
    EXPECT_TRUE(air->launch);
    EXPECT_EQ(air->myThrower.get(), thrower.root) << "credited to the same thrower";
    EXPECT_EQ(hit->stats->shield, 9);
  }
  EXPECT_FALSE(thrower.root->GetComponent<EntityAirThrowability>()->launch);
  EXPECT_EQ(thrower.stats->shield, 10);
}

TEST_F(AirStatesTest, GetUpAndFallStatesHoldTheMoverAndTheIdleStateReleasesIt) {
  Fighter f = Spawn(true, 0.f);
  f.model->GetComponent<Animator>()->SetController(hooked.get());
  EntityMovement* mover = f.root->GetComponent<EntityMovement>();
  EntityBase* base = f.root->GetComponent<EntityBase>();
  // Both states are tried on the same fighter, so each pass ends in Idle to give the mover back
  // before the next one.
  for (const char* held : {"GetUp", "Fall"}) {
    SCOPED_TRACE(held);
    base->PlayState(held);
    Frames(2);
    EXPECT_EQ(mover->entityMovementState, MovementState::UnderEffect);
    // Freeing the mover once is not enough while the state plays: the hook sets the hold again
    // within a frame, so other code cannot end it early.
    mover->SetInterrupt(false);
    Frames(1);
    EXPECT_EQ(mover->entityMovementState, MovementState::UnderEffect) << "the hook takes it back";
    base->PlayState("Idle");
    Frames(2);
    EXPECT_EQ(mover->entityMovementState, MovementState::Idle);
  }
}

}  // namespace
