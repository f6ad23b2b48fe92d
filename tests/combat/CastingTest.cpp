// Casting: which hit volume a cast arms, grabs, throws, parries, ranged casts
// and projectiles.
#include <gtest/gtest.h>

#include "combat/CombatFixture.h"
#include "core/EntityMovement.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

using namespace game;
using namespace engine;
using combat_test::CombatTest;
using combat_test::Fighter;

namespace {

// Adds an onCast channel and a counter to the combat fixture, so tests can tell a completed cast
// from one that was refused or turned into a throw.
class CastingTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    // The assets list owns the channel; the member is only a borrowed pointer.
    onCast = static_cast<GameObjectEvent*>(assets.emplace_back(CreateAsset<GameObjectEvent>("OnCast")).get());
    Listen(onCast, [this](GameObject*) { ++casts; });
    // Set on the template, so it must happen before a test calls Spawn(); fighters take the
    // channel from there when they are instantiated.
    fighterTemplate->root()->GetComponent<EntityCasting>()->onCast = onCast;
  }
  // Index of the only volume armed with `ability`, -1 when none, -2 when several.
  static int ArmedSlot(const Fighter& f, AbilitySO* ability) {
    int found = -1;
    // The first match stores its index and a further one turns it into -2, where it stays. Matches
    // in slots 1 and 9 give 1, then -2, so a cast that arms two volumes cannot pass for a correct
    // one.
    for (int s = 0; s < EntityCasting::kSlotCount; ++s)
      if (f.Volume(s)->myAbility == ability) found = found == -1 ? s : -2;
    return found;
  }
  std::string State(const Fighter& f) { return f.model->GetComponent<Animator>()->GetCurrentStateName(); }

  GameObjectEvent* onCast = nullptr;
  int casts = 0;
};

TEST_F(CastingTest, EachCastTypeArmsItsSlot) {
  // Slot order of the volumes, not the enumeration's order.
  const std::pair<CastType, int> table[] = {
      {CastType::block, 0},
      {CastType::frontalBox, 1},
      {CastType::frontalLine, 2},
      {CastType::frontalLine_Long, 3},
      {CastType::frontalCone, 4},
      {CastType::groundBox, 5},
      {CastType::timedGroundBox, 6},
      {CastType::groundBox_Large, 7},
      {CastType::frontalLine_Medium, 8},
      {CastType::frontalBox_Small, 9},
      {CastType::parry, 10},
      {CastType::frontalBox_Spear, 11},
      {CastType::frontalBox_Wide, 12},
      {CastType::grab, 13},
  };
  Fighter f = Spawn(true);
  for (auto [type, slot] : table) {
    // A new ability for each row keeps the search honest: one armed by an earlier cast on the same
    // fighter cannot be mistaken for this one.
    AbilityFunctional* ability = Ability("Cast", type);
    f.casting->Cast(type, ability, nullptr);
    EXPECT_EQ(ArmedSlot(f, ability), slot) << "cast type " << int(type);
    EXPECT_EQ(f.Volume(slot)->myCaster.get(), f.casting);
  }
  EXPECT_EQ(casts, 14);
}

TEST_F(CastingTest, CastStopsThePlayerPlaysTheStateAndCloses) {
  Fighter f = Spawn(true);
  AbilityFunctional* ability = Ability("LongCast", CastType::frontalLine_Long);
  AugmentSO* augment = Augment(AugmentSO::AugmentType::Electric);
  // Opens slot 4 while the cast below arms slot 3, so the test covers windows that the new cast
  // does not use itself. Opening also sets Attacking, which the cast must bring back to Idle.
  f.help->OpenCollidermitIndex(4);
  f.casting->Cast(ability->castType, ability, augment);
  EXPECT_EQ(State(f), "LongCast");
  EXPECT_FALSE(f.Volume(4)->gameObject()->activeSelf()) << "an earlier window closes";
  EXPECT_FALSE(f.Volume(3)->gameObject()->activeSelf()) << "arming does not open";
  EXPECT_EQ(f.Volume(3)->myAugment, augment);
  EXPECT_EQ(f.casting->myAbilitySO, ability);
  EXPECT_EQ(f.casting->combatState, EntityCasting::CombatStates::Idle);
  EXPECT_EQ(f.stats->entityMovement->entityMovementState, EntityMovement::MovementState::UnderEffect);
}

TEST_F(CastingTest, HeldFighterCannotCast) {
  Fighter f = Spawn(true);
  // isGrabbed means being held by someone; isGrabbing, used in the next test, means holding
  // someone. Only the first blocks casting, and it does so before the event, the arming and the
  // animation.
  f.stats->isGrabbed = true;
  AbilityFunctional* ability = Ability("Hit");
  f.casting->Cast(ability->castType, ability, nullptr);
  EXPECT_EQ(casts, 0);
  EXPECT_EQ(ArmedSlot(f, ability), -1);
  EXPECT_EQ(f.casting->myAbilitySO, nullptr);
  EXPECT_NE(State(f), "Hit");
}

TEST_F(CastingTest, HolderThrowsWithAnAirThrowAbility) {
  Fighter f = Spawn(true);
  AbilityFunctional* line = Ability("Throw", CastType::frontalLine);
  // The throw arms this ability in slot 2 in place of the one passed to Cast(). The augment still
  // comes from the call, so the two have different sources.
  f.casting->lineCastAbility = line;
  AbilityFunctional* launcher = Ability("Launch", CastType::frontalCone);
  launcher->AirThrows = true;
  AugmentSO* augment = Augment(AugmentSO::AugmentType::Pressure);
  f.stats->Grab();
  f.casting->Cast(launcher->castType, launcher, augment);
  EXPECT_EQ(State(f), "LineCast");
  EXPECT_EQ(f.Volume(2)->myAbility, line);
  EXPECT_EQ(f.Volume(2)->myAugment, augment);
  EXPECT_EQ(ArmedSlot(f, launcher), -1);
  EXPECT_FALSE(f.stats->isGrabbing);
  EXPECT_FALSE(f.model->GetComponent<Animator>()->GetBool("IsGrabbing"));
  EXPECT_EQ(casts, 0) << "a throw raises no onCast";
  // A throw leaves the current ability unset, so events that act on the armed ability find none
  // from this call.
  EXPECT_EQ(f.casting->myAbilitySO, nullptr);

  // Without AirThrows the hold ends and the ability is cast as usual.
  AbilityFunctional* plain = Ability("Hit");
  // The throw ended the first hold, so the fighter must grab again for this case to start as a
  // holder.
  f.stats->Grab();
  f.casting->Cast(plain->castType, plain, nullptr);
  EXPECT_FALSE(f.stats->isGrabbing);
  EXPECT_EQ(ArmedSlot(f, plain), 1);
  EXPECT_EQ(casts, 1);
}

TEST_F(CastingTest, RangedArmsNothingAndParryMarksTheState) {
  Fighter f = Spawn(true);
  AbilityFunctional* ranged = Ability("Ranged1", CastType::ranged);
  // A ranged cast still plays its state and raises onCast; only the arming of a melee volume is
  // skipped.
  f.casting->Cast(ranged->castType, ranged, nullptr);
  EXPECT_EQ(ArmedSlot(f, ranged), -1);
  EXPECT_EQ(State(f), "Ranged1");
  EXPECT_EQ(casts, 1);

  AbilityFunctional* parry = Ability("Parry", CastType::parry);
  f.casting->Cast(parry->castType, parry, nullptr);
  EXPECT_EQ(f.casting->combatState, EntityCasting::CombatStates::Parrying);
  // Ten frames change nothing, so the parry state does not run out by itself within that time; the
  // next cast resets it to Idle.
  Frames(10);
  EXPECT_EQ(f.casting->combatState, EntityCasting::CombatStates::Parrying);
  f.casting->Cast(ranged->castType, ranged, nullptr);
  EXPECT_EQ(f.casting->combatState, EntityCasting::CombatStates::Idle);
}

TEST_F(CastingTest, NeutralAbilityFreesAndProtectsTheCaster) {
  Fighter f = Spawn(true);
  AbilityFunctional* dodge = Ability("Dodge", CastType::ranged);
  dodge->neutral = true;
  dodge->givesIlvunerability = true;
  dodge->ilvunerabilityTime = 0.5f;
  f.stats->isGrabbed = false;
  // The flag is set directly, without Grab(), to isolate what a neutral ability clears.
  f.stats->isGrabbing = true;
  f.casting->Cast(dodge->castType, dodge, nullptr);
  EXPECT_TRUE(f.stats->isImmune);
  EXPECT_FALSE(f.stats->isGrabbing);
  // With game time stopped, a scaled timer would not advance and the 0.5 s immunity would still be
  // on after 0.6 s. The fixture's TearDown() puts the scale back to 1.
  Time::timeScale = 0.f;
  Tick(0.6f);
  EXPECT_FALSE(f.stats->isImmune) << "real time";
}

TEST_F(CastingTest, RangedEventsThrowPooledProjectilesFromEachSpawnPoint) {
  Prefab orbTemplate("Orb", [](GameObject& root) {
    root.tag = "Ranged";
    // Without gravity the orb keeps the velocity it was thrown with, which the speed check below
    // relies on.
    root.AddComponent<Rigidbody>()->useGravity = false;
    root.AddComponent<SphereCollider>()->isTrigger = true;
    root.AddComponent<RangedCastCollider>();
  });
  GameObject* poolGo = scene->CreateGameObject("Pool");
  // The pooler is filled while its object is inactive, so activation finds the template already
  // listed.
  poolGo->SetActive(false);
  poolGo->AddComponent<ObjectPooler>()->pools.push_back({&orbTemplate, 4});
  poolGo->SetActive(true);
  auto* orbId = static_cast<GameObjectSO*>(assets.emplace_back(CreateAsset<GameObjectSO>("Orb")).get());
  orbId->Prefab = &orbTemplate;

  Fighter f = Spawn(false);
  f.casting->rangedCollID = orbId;
  f.casting->orbThrowForce = 5.f;
  // The points lie at x = 0, 1 and 2 and are turned by 0, 90 and 180 degrees. Since each has its
  // own place and direction, an orb thrown from the wrong point would be noticed.
  for (int i = 0; i < 3; ++i) {
    GameObject* point = scene->CreateGameObject("Spawn" + std::to_string(i));
    point->transform()->SetParent(f.root->transform(), false);
    point->transform()->SetLocalPosition(Vector3(float(i), 1, 1));
    point->transform()->SetEulerAngles(Vector3(0, 90.f * float(i), 0));
    f.casting->orbSpawnPoses.emplace_back(point->transform());
  }
  AbilityFunctional* volley = Ability("Ranged3", CastType::ranged);
  volley->hits = 2;
  f.casting->Cast(volley->castType, volley, nullptr);
  // The argument is the number of orbs: 3 uses each of the three points once.
  f.model->SendMessage("Ranged_Number", 3);

  auto orbs = Scene::FindGameObjectsWithTag("Ranged");
  ASSERT_EQ(orbs.size(), 3u);
  for (GameObject* orb : orbs) {
    auto* volume = orb->GetComponent<RangedCastCollider>();
    EXPECT_EQ(volume->myHits, 2);
    EXPECT_EQ(volume->myAbility, volley);
    EXPECT_EQ(volume->myCaster.get(), f.casting);
  }
  // This field holds the orb thrown last, so it is compared with the point at index 2.
  GameObject* last = f.casting->spawnedOrbPrefab;
  ASSERT_NE(last, nullptr);
  const Vector3 expected = f.casting->orbSpawnPoses[2]->position();
  EXPECT_NEAR(math::Distance(last->transform()->position(), expected), 0.f, 1e-4f);
  const Vector3 v = last->GetComponent<Rigidbody>()->velocity();
  EXPECT_NEAR(math::Magnitude(v), 5.f, 1e-3f);
  // Two unit vectors have a dot product of 1 only when they point the same way. Together with the
  // magnitude check this fixes both the speed and the direction.
  EXPECT_NEAR(glm::dot(math::Normalized(v), f.casting->orbSpawnPoses[2]->forward()), 1.f, 1e-4f);

  // Zero is accepted and throws nothing, so the count stays at the three orbs already in flight.
  f.model->SendMessage("Ranged_Number", 0);
  EXPECT_EQ(Scene::FindGameObjectsWithTag("Ranged").size(), 3u);
}

}  // namespace
