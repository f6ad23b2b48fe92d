// Health, shield and status effects of a fighter.
#include <gtest/gtest.h>

#include "combat/CombatFixture.h"
#include "core/EntityAirThrowability.h"
#include "core/EntityMovement.h"
#include "core/EntityPassives.h"
#include "platform/core/Time.h"
#include "presentation/DetachableHandler.h"
#include "presentation/RagdollHandling.h"
#include "services/SettingsManager.h"

using namespace game;
using namespace engine;
using combat_test::CombatTest;
using combat_test::Fighter;

namespace {

// Counts deaths through the virtual death step.
class CountingStats : public EntityStats {
 public:
  int deaths = 0;
  int healthAtDeath = 0;
  void DoOnDeath() override {
    ++deaths;
    // Taken before the base sequence runs, so it keeps the health that led to this death even if
    // later damage lowers it further.
    healthAtDeath = health;
    EXPECT_TRUE(isAlive) << "isAlive is cleared only after the death sequence";
    EntityStats::DoOnDeath();
  }
};

// Places a SettingsManager in the scene whose hasGore points at an asset the tests can flip
// through gore. Spawn gives a full fighter in a role; Bare gives only the components that stats
// needs, with deaths counted.
class StatsTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    GameObject* go = scene->CreateGameObject("Settings");
    settings = go->AddComponent<SettingsManager>();
    gore = static_cast<BooleanSO*>(assets.emplace_back(CreateAsset<BooleanSO>("Gore")).get());
    settings->hasGore = gore;
  }

  // A bare fighter with counting stats (no role switch), set up from `health` and `shield`.
  CountingStats* Bare(int health, int shield) {
    auto fighterData = CreateAsset<EntityDataSO>();
    fighterData->maxEntityHealth = health;
    fighterData->maxEntityShield = shield;
    // The assets list takes ownership, so the base values outlive this function and stay valid for
    // the fighter that points at them.
    auto* d = static_cast<EntityDataSO*>(assets.emplace_back(std::move(fighterData)).get());
    GameObject* go = scene->CreateGameObject("Bare");
    go->AddComponent<EntityPassives>();
    go->AddComponent<EntityActionManager>();
    auto* stats = go->AddComponent<CountingStats>();
    // Must be set before the first frame: the pools are filled from entityData in that frame, not
    // when the component is added.
    stats->entityData = d;
    Frames(1);
    return stats;
  }

  SettingsManager* settings = nullptr;
  BooleanSO* gore = nullptr;
};

TEST_F(StatsTest, MainDamageFillsShieldFirstAndNeverClamps) {
  CountingStats* s = Bare(10, 2);
  // The first two hits take the shield from 2 to 0, and the third finds it empty and takes health
  // from 10 to 9. The loop makes that choice; the two damage calls each touch only their own pool.
  for (int i = 0; i < 3; ++i) {
    if (s->shield > 0)
      s->DealShieldDamage(1);
    else
      s->DealHealthDamage(1);
  }
  EXPECT_EQ(s->shield, 0);
  EXPECT_EQ(s->health, 9);
  // The excess is not passed on: the shield goes from 0 to -4 and health stays at 9.
  s->DealShieldDamage(4);
  EXPECT_EQ(s->shield, -4) << "shield may go negative";
  s->DealHealthDamage();
  EXPECT_EQ(s->health, 8) << "an absent amount counts as 1";
  s->DealHealthDamage(0);
  EXPECT_EQ(s->health, 8);
  // Gives the per-frame death check a chance to react to the negative shield.
  Frames(2);
  EXPECT_EQ(s->deaths, 0) << "a negative shield is never fatal";
}

TEST_F(StatsTest, DeathRunsOnceAndStopsTheSlots) {
  CountingStats* s = Bare(2, 0);
  s->DealHealthDamage(5);
  Frames(1);
  // Comes after the death has run. The recorded -3 (2 minus 5) and the count of one show that
  // neither this hit nor the direct DeathCheck below starts a second death.
  s->DealHealthDamage(5);
  Frames(3);
  s->DeathCheck();
  EXPECT_EQ(s->deaths, 1);
  EXPECT_EQ(s->healthAtDeath, -3);
  EXPECT_FALSE(s->isAlive);
  EXPECT_FALSE(s->GetComponent<EntityActionManager>()->canAttack);
}

TEST_F(StatsTest, HealthCorrosionTicksAndIsReplacedNotStacked) {
  CountingStats* s = Bare(10, 10);
  testing_support::LogCapture log;
  // The argument is the number of ticks, each worth 1 health: 10 to 9 now, then 8 within the next
  // 0.45 s.
  s->DoHealthCorrosion(3);
  EXPECT_EQ(s->health, 9) << "the first tick is immediate";
  EXPECT_EQ(log.Count("Doing Dmg!"), 1u);
  Tick(0.45f);
  EXPECT_EQ(s->health, 8);
  s->DoHealthCorrosion(2);  // replaces the running one, which dealt 2 of its 3
  EXPECT_EQ(s->health, 7);
  Tick(3.f);
  EXPECT_EQ(s->health, 6) << "2 + 2 ticks, the first corrosion's last tick never comes";
  // The two kinds replace only their own kind. Within one second both deal their two ticks, taking
  // the shield from 10 to 8 and health from 6 to 4.
  s->DoShieldCorrosion(2);
  s->DoHealthCorrosion(2);
  Tick(1.f);
  EXPECT_EQ(s->shield, 8) << "shield and health corrosion run side by side";
  EXPECT_EQ(s->health, 4);
}

TEST_F(StatsTest, CorrosionKillsThroughTheFrameCheck) {
  CountingStats* s = Bare(2, 10);
  // All three ticks land, taking health from 2 to -1, although it already reaches 0 at the second.
  // The test never calls DeathCheck itself, so the death has to come from the frame update, and
  // only once.
  s->DoHealthCorrosion(3);
  Tick(1.f);
  EXPECT_EQ(s->health, -1);
  EXPECT_EQ(s->deaths, 1);
}

TEST_F(StatsTest, ImmunityCountsRealTimeEvenWhilePaused) {
  CountingStats* s = Bare(10, 10);
  // Scaled time now stands still, so an immunity timed on it would never end. The checks fall at
  // 0.4 s and 0.6 s of real time, on either side of the 0.5 s asked for.
  Time::timeScale = 0.f;
  s->DoImmunity(0.5f);
  EXPECT_TRUE(s->isImmune);
  Tick(0.4f);
  EXPECT_TRUE(s->isImmune);
  Tick(0.2f);
  EXPECT_FALSE(s->isImmune) << "immunity ends on real time while the game is paused";
}

TEST_F(StatsTest, StunIsNeitherExtendedNorRestarted) {
  Fighter f = Spawn(false, 0);
  f.stats->DoStunEffect(1.f);
  EXPECT_TRUE(f.stats->isStunned);
  Tick(0.5f);
  // Ignored because a stun is already running. If it counted, the fighter would stay stunned until
  // 5.5 s; instead it is free at 1.1 s, just after the first stun's 1 s.
  f.stats->DoStunEffect(5.f);
  Tick(0.6f);
  EXPECT_FALSE(f.stats->isStunned) << "the first stun's Normalize still ends it on time";
  // Scaled time: a paused game keeps the stun.
  f.stats->DoStunEffect(0.5f);
  // Unlike immunity, the half-second stun does not run down here, even though a full second of
  // real time passes.
  Time::timeScale = 0.f;
  Tick(1.f);
  EXPECT_TRUE(f.stats->isStunned);
}

TEST_F(StatsTest, UninterruptableFighterOnlyTakesDamage) {
  Fighter f = Spawn(false, 0);
  // Stun and launch are refused outright, so no thrower is recorded, while damage is still taken
  // in full: the shield drops by 2 to 8.
  f.stats->isInterruptable = false;
  f.stats->DoStunEffect(1.f);
  f.stats->DoAirLaunch(scene->CreateGameObject("Thrower"));
  f.stats->DoDisplacementEffect(1.f, Vector3(1, 0, 0), 5.f);
  f.stats->DealShieldDamage(2);
  EXPECT_FALSE(f.stats->isStunned);
  EXPECT_EQ(f.root->GetComponent<EntityAirThrowability>()->myThrower.get(), nullptr);
  EXPECT_EQ(f.stats->entityMovement->entityMovementState, EntityMovement::MovementState::UnderEffect)
      << "an enemy's mover stops for a knock-back that cannot move it";
  EXPECT_EQ(f.stats->shield, 8);
  EXPECT_FALSE(f.root->GetComponent<EntityBase>()->GetIsInState("OnHit")) << "no hit reaction";
  // The same fighter with the flag back on does play OnHit, so the missing reaction above came
  // from the flag alone.
  f.stats->isInterruptable = true;
  f.stats->DealHealthDamage(1);
  EXPECT_TRUE(f.root->GetComponent<EntityBase>()->GetIsInState("OnHit"));
}

TEST_F(StatsTest, GoreDecidesBetweenDeathAnimationAndRagdoll) {
  for (bool goreOn : {false, true}) {
    gore->Boolean = goreOn;
    // The second fighter is placed 3 units away because the first one stays in the scene.
    Fighter f = Spawn(false, float(goreOn) * 3);
    AbilitySO hit;
    hit.displacementStrength = 2.f;
    f.stats->lastAbilityHit = &hit;
    f.stats->hitterDir = Vector3(0, 0, 1);
    // Health is set directly, after the hit and its direction, so the death found in the next
    // frame already has both to read.
    f.stats->health = 0;
    Frames(1);
    auto* ragdoll = f.root->GetComponentInChildren<RagdollHandling>(true);
    auto* base = f.root->GetComponent<EntityBase>();
    // The push itself (displacementStrength + 1 along hitterDir) is measured on real bodies in
    // the presentation tests.
    EXPECT_EQ(ragdoll->isRagdoll(), goreOn);
    if (!goreOn) { EXPECT_TRUE(base->GetIsInState("OnDeath")); }
    EXPECT_FALSE(f.stats->entityMovement->enabled());
    // The ability lives on the loop's stack while the fighter lives on in the scene, so the
    // pointer is cleared before it would dangle.
    f.stats->lastAbilityHit = nullptr;
  }
}

TEST_F(StatsTest, PassivesAddToTheStartingPools) {
  auto* passive = static_cast<PassiveSO*>(assets.emplace_back(CreateAsset<PassiveSO>("Tough")).get());
  passive->extraHp = 2;
  passive->extraShield = 1;
  EntityAbilityList* loadout = Loadout({});
  // Each entry counts, even when the same passive is listed again: 10 + 3 * 2 = 16 health and 5 +
  // 3 * 1 = 8 shield.
  loadout->passiveList = {passive, passive, passive};
  Fighter f = Spawn(true, 0, loadout, 10, 5);
  EXPECT_EQ(f.stats->health, 16);
  EXPECT_EQ(f.stats->modHealth, 16);
  EXPECT_EQ(f.stats->shield, 8);
  EXPECT_EQ(f.stats->modShield, 8);
}

TEST_F(StatsTest, MissingBaseValuesAreReportedAndThePlacedPoolsKept) {
  GameObject* go = scene->CreateGameObject("NoData");
  go->AddComponent<EntityPassives>();
  go->AddComponent<EntityActionManager>();
  auto* stats = go->AddComponent<CountingStats>();
  // Without entityData these values act as the starting pools, and modHealth is taken from them.
  // They must be in place before the first frame, which also writes the report.
  stats->health = 7;
  stats->shield = 3;
  testing_support::LogCapture log;
  Frames(1);
  EXPECT_TRUE(log.Contains("Fighter 'NoData' has no entityData; its health (7) and shield (3) stay as placed"));
  EXPECT_EQ(stats->health, 7);
  EXPECT_EQ(stats->modHealth, 7);
  EXPECT_EQ(stats->shield, 3);
  EXPECT_EQ(stats->deaths, 0);
}

TEST_F(StatsTest, GrabFlagsAndStates) {
  Fighter holder = Spawn(false, 0);
  Fighter held = Spawn(false, 1);
  // Raised beforehand so that being grabbed has a block to drop. The two sides are set by separate
  // calls, one on each fighter.
  held.stats->isBlocking = true;
  holder.stats->Grab();
  held.stats->GetGrabbed();
  EXPECT_TRUE(holder.stats->isGrabbing);
  EXPECT_TRUE(held.stats->isGrabbed);
  EXPECT_FALSE(held.stats->isBlocking);
  EXPECT_TRUE(holder.root->GetComponent<EntityBase>()->GetIsInState("Grab_Still"));
  EXPECT_TRUE(held.root->GetComponent<EntityBase>()->GetIsInState("Grabbed"));
}

}  // namespace

namespace {

TEST_F(StatsTest, AirLaunchDropsTheShield) {
  Fighter f = Spawn(false, 0);
  GameObject* thrower = scene->CreateGameObject("Thrower");
  // The shield's volume and the blocking flag are raised by hand, as an active block would have
  // them. The launch must drop both, or a fighter in the air would keep a shield volume with no
  // block behind it.
  f.Volume(0)->gameObject()->SetActive(true);
  f.stats->isBlocking = true;
  f.stats->DoAirLaunch(thrower);
  EXPECT_EQ(f.root->GetComponent<EntityAirThrowability>()->myThrower.get(), thrower);
  EXPECT_FALSE(f.stats->isBlocking);
  EXPECT_FALSE(f.Volume(0)->gameObject()->activeSelf());
}

}  // namespace
