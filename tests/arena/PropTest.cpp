// The shipped props: explosive chains, the pooled prop's reset, chip pickups,
// and the log line each broken template gets.
#include <gtest/gtest.h>

#include "arena/ArenaFixture.h"
#include "arena/ChipPickupable.h"
#include "arena/ExplosiveInteractable.h"
#include "arena/SimpleBumper.h"
#include "arena/TimedEF.h"
#include "arena/TriggerEF.h"
#include "core/AbilityData.h"
#include "core/EntityAirThrowability.h"
#include "core/VariableAssets.h"
#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "services/ObjectPooler.h"

using namespace game;
using namespace engine;
using arena_test::ArenaTest;
using combat_test::Fighter;
using testing_support::LogCapture;

namespace {

// Sets up props in a small arena and checks what a blast, a touch or a missing part does to them
// and to the fighters nearby. The tests place a prefab or build a bare object, move fighters by
// setting their position, let frames or seconds pass, and then read component state. Time matters
// throughout: contacts and delayed effects show only after frames have run. Child fetches a named
// child that must exist, since the result of Find is used unchecked.
GameObject* Child(GameObject* go, const char* name) { return go->transform()->Find(name)->gameObject(); }

// Crates 2 m apart chain (blast radius 3 m); the third, 4 m past the second, is out of reach.
TEST_F(ArenaTest, AChainReactionReachesPropsInRangeOnceEachAndNoFurther) {
  GameObject* first = Place("prefabs/props/explosive_crate", {0, 0, 0});
  GameObject* second = Place("prefabs/props/explosive_barrel", {2, 0, 0});
  // Standing at x = 6.5, this crate is 4.5 m from the barrel at x = 2 and 6.5 m from the first
  // crate, so both are further off than the 3 m radius.
  GameObject* third = Place("prefabs/props/explosive_crate", {6.5f, 0, 0});
  Fighter near = Spawn(false, -1.8f);
  auto* a = first->GetComponent<ExplosiveInteractable>();
  auto* b = second->GetComponent<ExplosiveInteractable>();
  auto* c = third->GetComponent<ExplosiveInteractable>();

  a->DoShatterWithExplosion(near.root->transform());
  EXPECT_TRUE(a->shattered);
  EXPECT_TRUE(Child(first, "Explosion")->activeSelf());
  EXPECT_EQ(near.stats->shield, 8) << "the blast applies the crate's ability";
  EXPECT_TRUE(near.root->GetComponent<EntityAirThrowability>()->launch) << "and throws the fighter up";
  EXPECT_FALSE(b->shattered) << "neighbours go off after a short delay";
  // Switched off by hand so that a repeat can be seen: the barrel's blast reaches back over the 2
  // m to this crate, and exploding again would turn the effect on.
  Child(first, "Explosion")->SetActive(false);

  // The neighbour's delay is pinned between two points: still whole at 0.25 s, gone by 0.25 + 0.3
  // = 0.55 s. The further 1 s leaves the third crate time to go off if the barrel had reached it.
  Tick(0.25f);
  EXPECT_FALSE(b->shattered);
  Tick(0.3f);
  EXPECT_TRUE(b->shattered);
  Tick(1.f);
  EXPECT_FALSE(c->shattered) << "out of the second blast's reach";
  EXPECT_FALSE(Child(first, "Explosion")->activeSelf()) << "the second blast does not explode the first again";
  for (const auto& piece : a->childrenRBS) EXPECT_FALSE(piece->isKinematic);
}

TEST_F(ArenaTest, APooledExplosivePropIsWholeAgainWhenReusedAndExplodesAgain) {
  auto* pooler = scene->CreateGameObject("Pool")->AddComponent<ObjectPooler>();
  // The pool list is filled in while the pooler is disabled, so it is in place when the pooler is
  // enabled.
  pooler->SetEnabled(false);
  Prefab* crate = &Template("prefabs/props/explosive_crate");
  pooler->pools = {{crate, 1}};
  pooler->SetEnabled(true);

  GameObject* copy = pooler->SpawnFromPool(crate, {0, 0, 0}, math::identity);
  auto* prop = copy->GetComponent<ExplosiveInteractable>();
  Frames(1);
  prop->DoShatterWithExplosion(nullptr);
  Tick(1.f);
  const Vector3 moved = prop->childrenRBS[0]->transform()->localPosition();
  EXPECT_GT(glm::distance(moved, prop->initalChildrenpositions[0]), 0.1f) << "the pieces flew";
  pooler->ReturnToPool(copy, crate);

  GameObject* again = pooler->SpawnFromPool(crate, {3, 0, 0}, math::identity);
  // Asserted because prop was fetched from the first copy: the checks below mean something only if
  // the pool hands back that same object.
  ASSERT_EQ(again, copy);
  EXPECT_FALSE(prop->shattered);
  EXPECT_FALSE(Child(again, "Explosion")->activeSelf());
  // Positions are compared in local space, so the respawn at x = 3 instead of 0 makes no
  // difference. Each piece must be kinematic again and within 0.1 mm of its stored start.
  for (size_t i = 0; i < prop->childrenRBS.size(); ++i) {
    EXPECT_TRUE(prop->childrenRBS[i]->isKinematic);
    EXPECT_LT(glm::distance(prop->childrenRBS[i]->transform()->localPosition(), prop->initalChildrenpositions[i]),
              1e-4f);
  }
  Frames(1);
  // A second explosion shows that the reset is complete: shattered has to go from false to true
  // again, and the effect has to come back on.
  prop->DoShatterWithExplosion(nullptr);
  EXPECT_TRUE(prop->shattered);
  EXPECT_TRUE(Child(again, "Explosion")->activeSelf());
}

// One chip prefab and the number of entries it must add to each inventory list. The zeros count as
// much as the ones, as they catch a chip that fills a wrong list as well.
struct ChipCase {
  const char* prefab;
  size_t abilities, augments, passives;
};

TEST_F(ArenaTest, AChipAddsExactlyItsContentsToThePlayersInventoryAndVanishes) {
  const ChipCase cases[] = {{"prefabs/props/chip_ability", 1, 0, 0},
                            {"prefabs/props/chip_augment", 0, 1, 0},
                            {"prefabs/props/chip_passive", 0, 0, 1}};
  EntityAbilityList inventory;
  // The hook is static and captures the local inventory by reference, so it must be set back to
  // nullptr before the test returns.
  ChipPickupable::findPlayerInventory = [&] { return &inventory; };
  Fighter player = Spawn(true, 40.f);
  Fighter enemy = Spawn(false, 45.f);
  for (const ChipCase& c : cases) {
    SCOPED_TRACE(c.prefab);
    inventory.AbilityList.clear();
    inventory.augmentList.clear();
    inventory.passiveList.clear();
    GameObject* chip = Place(c.prefab, {0, 0, 0});
    // Ptr turns false once the chip is destroyed, which a raw pointer could not show.
    Ptr<GameObject> alive = chip;
    MoveTo(enemy, {0, 0, 0});
    Frames(3);
    EXPECT_TRUE(alive) << "only the player picks chips up";
    MoveTo(enemy, {45, 0, 0});
    MoveTo(player, {0, 0, 0});
    Frames(3);
    EXPECT_FALSE(alive);
    EXPECT_EQ(inventory.AbilityList.size(), c.abilities);
    EXPECT_EQ(inventory.augmentList.size(), c.augments);
    EXPECT_EQ(inventory.passiveList.size(), c.passives);
    // The next chip goes to the same spot, so the player has to be gone first; otherwise it would
    // take the chip during the enemy's turn.
    MoveTo(player, {40, 0, 0});
    Frames(2);
  }
  ChipPickupable::findPlayerInventory = nullptr;
}

// Each broken template gets one line naming it, and the room around it goes on.
TEST_F(ArenaTest, BrokenTemplatesEachLogOneLineAndTheRoomGoesOn) {
  LogCapture log;
  GameObject* trap = scene->CreateGameObject("BareTrap");
  trap->AddComponent<TimedEF>();
  GameObject* armed = scene->CreateGameObject("BareTrigger");
  armed->AddComponent<TriggerEF>();
  scene->CreateGameObject("BareProp")->AddComponent<ExplosiveInteractable>();
  GameObject* chip = scene->CreateGameObject("EmptyChip");
  chip->AddComponent<ChipPickupable>();
  scene->CreateGameObject("DeadBumper")->AddComponent<SimpleBumper>()->bounceForce = 0.f;
  GameObject* good = Place("prefabs/traps/floor_spikes", {10, 0, 0});
  Frames(2);
  const char* expected[] = {
      "TimedEF 'BareTrap' has no damage volume (dmgCol) and no ability (trapAbility); it cycles but hurts no one",
      "ExplosiveInteractable 'BareProp' has no pieces (childrenRBS); it only shows its effect",
      "ChipPickupable 'EmptyChip' holds no ability, augment or passive; touching it gives nothing",
      "SimpleBumper 'DeadBumper' has bounceForce 0; it stops what touches it but throws nothing back",
  };
  // Exactly one, not at least one: several frames have run by now, so a report repeated each frame
  // would count higher.
  for (const char* line : expected) EXPECT_EQ(log.Count(line), 1u) << line;
  EXPECT_EQ(log.Count("TriggerEF 'BareTrigger' has no arming volume (trigCol); it never arms"), 1u);
  // The spikes open after 1.0 s and stay open for 1.0 s, so 1.2 s plus the few frames already run
  // falls inside their open phase.
  Tick(1.2f);
  EXPECT_EQ(trap->GetComponent<TimedEF>()->trapState, TimedEF::trapStates::activated) << "a bare trap still cycles";
  EXPECT_EQ(good->GetComponent<TimedEF>()->trapState, TimedEF::trapStates::activated);
}

}  // namespace

namespace {

// A fighter standing against the shipped bumper is thrown straight back from it.
TEST_F(ArenaTest, ABumperThrowsAFighterBackAwayFromIt) {
  GameObject* bumper = Place("prefabs/props/bumper", {0, 0, 0});
  Fighter enemy = Spawn(false, 5.f);
  // The fighter stands on the +x side, so straight back means a clear speed along x and next to
  // none along z.
  MoveTo(enemy, {0.95f, 0, 0});
  Frames(3);
  auto* body = enemy.root->GetComponent<Rigidbody>();
  const Vector3 v = body->velocity();
  EXPECT_GT(v.x, 1.f) << "pushed away along the line from the bumper";
  EXPECT_LT(std::abs(v.z), 0.5f);
  EXPECT_TRUE(bumper->GetComponent<Animator>()->IsInState("Bounce")) << "the bumper bounces";
}

}  // namespace

namespace {

// A fighter thrown into a crate breaks it; one walking into it does not.
TEST_F(ArenaTest, OnlyAnAirborneFighterBreaksACrateByTouchingIt) {
  for (bool airborne : {false, true}) {
    SCOPED_TRACE(airborne ? "airborne" : "walking");
    // The cases lie 10 m apart in z, so the crate left whole by the walking case is out of the way
    // of the airborne one.
    const Vector3 at(0, 0, airborne ? 10.f : 0.f);
    GameObject* crate = Place("prefabs/props/explosive_crate", at);
    Fighter enemy = Spawn(false, 20.f);
    MoveTo(enemy, at + Vector3(-3.f, 0, 0));
    Frames(2);
    // Set while the fighter is still 3 m off, so the flag already holds when the move to 1.1 m
    // brings it against the crate.
    enemy.root->GetComponent<EntityAirThrowability>()->inAir = airborne;
    MoveTo(enemy, at + Vector3(-1.1f, 0, 0));
    Frames(1);
    EXPECT_EQ(crate->GetComponent<ExplosiveInteractable>()->shattered, airborne);
    enemy.root->SetActive(false);
  }
}

}  // namespace
