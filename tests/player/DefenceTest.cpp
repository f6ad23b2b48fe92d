// Block charges, the parry window, grabs and projectiles, through the hit rule
// of real fighters.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "combat/GrabCastCollider.h"
#include "combat/ParryCastCollider.h"
#include "core/EntityAirThrowability.h"
#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "player/PlayerFixture.h"

using namespace engine;
using namespace game;
using combat_test::Fighter;
using MovementState = EntityMovement::MovementState;

namespace {

// Volumes are armed directly and contacts are passed to OnTriggerEnter by hand, so no test waits
// for an animation or a physics step to bring fighters together. Raised hit events can be counted
// through CountHits.
class DefenceTest : public player_test::PlayerTest {
 protected:
  /// Strikes `target` with `attacker`'s volume in a fresh window (a window hits each fighter once).
  static void Strike(CastCollider* volume, const Fighter& target) {
    // Switching the object off and on is what opens a new window. Without it a second strike on
    // the same fighter would be ignored as a repeat.
    volume->gameObject()->SetActive(false);
    volume->gameObject()->SetActive(true);
    volume->OnTriggerEnter(target.body);
  }
  CastCollider* Armed(const Fighter& f, int slot, AbilityFunctional* ability) {
    CastCollider* v = f.Volume(slot);
    v->AssignAbility(0.f, f.casting, ability, nullptr, ability->hits);
    return v;
  }
  /// A volume of kind T on `owner`, armed with `ability`.
  template <class T>
  T* Extra(const Fighter& owner, AbilityFunctional* ability) {
    GameObject* go = GameObject::Create("Extra", owner.root->transform());
    auto* box = go->AddComponent<BoxCollider>();
    box->isTrigger = true;
    T* v = go->AddComponent<T>();
    // The collider and the hit event are wired by hand, as a prefab would have them, before the
    // volume is armed. Leaving out OnHit would make CountHits miss its hits.
    v->myCollider = box;
    v->OnHit = onHit;
    v->AssignAbility(0.f, owner.casting, ability, nullptr, ability->hits);
    return v;
  }
  // The cast is unchecked, so it relies on each spawned fighter having a shield in `scc`.
  ShieldCastCollider* Shield(const Fighter& f) { return static_cast<ShieldCastCollider*>(f.stats->scc.get()); }
  std::vector<GameObject*> Indicators(ShieldCastCollider* s) {
    std::vector<GameObject*> out;
    for (int i = 0; i < 3; ++i) {
      GameObject* go = scene->CreateGameObject("Charge" + std::to_string(i));
      // They start hidden, so finding them lit later proves that raising the shield did it.
      go->SetActive(false);
      s->shieldHitIndicators[size_t(i)] = go;
      out.push_back(go);
    }
    return out;
  }
  int HitsRaised() { return hits; }
  void CountHits() {
    Listen(onHit, [this](GameObject*) { ++hits; });
  }
  // Runs on for the whole test; a test with several cases has to set it back to 0 itself.
  int hits = 0;
};

TEST_F(DefenceTest, ThreeChargesTwoReactionsThenTheLastBreaksSilentlyAndTheFourthLands) {
  Fighter attacker = Spawn(true, 0.f);
  Fighter defender = Spawn(false, 4.f);
  ShieldCastCollider* shield = Shield(defender);
  std::vector<GameObject*> dots = Indicators(shield);
  shield->AssignAbility(0.f, defender.casting, Ability("Block", CastType::block), nullptr, 0);
  ASSERT_TRUE(defender.stats->isBlocking);
  EXPECT_TRUE(dots[0]->activeSelf() && dots[1]->activeSelf() && dots[2]->activeSelf());

  CastCollider* jab = Armed(attacker, 9, Ability("Jab"));
  EntityBase* base = defender.root->GetComponent<EntityBase>();
  // The count left after a hit is also the index of the indicator that goes out: 3 charges become
  // 2 and dots[2] is hidden, then 1 and dots[1].
  Strike(jab, defender);
  EXPECT_EQ(shield->hits, 2);
  EXPECT_FALSE(dots[2]->activeSelf());
  // Either of the two reaction states will do, so the test does not depend on which one is picked.
  EXPECT_TRUE(base->GetIsInState("BlockReact") || base->GetIsInState("BlockReact_Alt"));
  Strike(jab, defender);
  EXPECT_EQ(shield->hits, 1);
  EXPECT_FALSE(dots[1]->activeSelf());
  // Puts the fighter back in the hold pose. Otherwise the reaction from the second hit would still
  // be playing and could not be told from a new one.
  base->PlayState("Block_Hold");
  Strike(jab, defender);
  EXPECT_EQ(shield->hits, 0);
  EXPECT_TRUE(dots[0]->activeSelf()) << "the last charge breaks without touching its indicator";
  EXPECT_TRUE(base->GetIsInState("Block_Hold")) << "no block reaction for the last charge";
  EXPECT_FALSE(defender.stats->isBlocking);
  EXPECT_FALSE(shield->gameObject()->activeSelf());
  EXPECT_TRUE(shield->On) << "a break leaves the switch on";
  EXPECT_EQ(defender.stats->shield, 10) << "all three absorbed";
  // With the shield's object inactive nothing absorbs the hit any more, so the same jab takes a
  // shield point: 10 becomes 9.
  Strike(jab, defender);
  EXPECT_EQ(defender.stats->shield, 9);
}

TEST_F(DefenceTest, BlockCastsToggleAndAnEmptyShieldCannotBeRaised) {
  Fighter f = Spawn(false, 0.f);
  ShieldCastCollider* shield = Shield(f);
  AbilityFunctional* block = Ability("Block", CastType::block);
  shield->AssignAbility(0.f, f.casting, block, nullptr, 0);
  EXPECT_TRUE(shield->On && f.stats->isBlocking);
  // The same call made twice raises the shield and then lowers it; there is no separate call for
  // lowering.
  shield->AssignAbility(0.f, f.casting, block, nullptr, 0);
  EXPECT_FALSE(shield->On || f.stats->isBlocking);

  // With no charges left the toggle refuses to switch on, so the shield stays down and not just
  // empty.
  shield->hits = 0;
  shield->AssignAbility(0.f, f.casting, block, nullptr, 0);
  EXPECT_FALSE(shield->On);
  EXPECT_FALSE(f.stats->isBlocking);
  EXPECT_FALSE(shield->CanBlock());

  shield->hits = -1;
  // Adding the charge straight to -1 would give 0 and leave the shield unusable, so the count is
  // raised to 0 first and then to 1.
  shield->Recharge();
  EXPECT_EQ(shield->hits, 1) << "a negative count is first brought to 0";
}

TEST_F(DefenceTest, CastingAnythingElseDropsTheShield) {
  Fighter f = Spawn(true, 0.f);
  ShieldCastCollider* shield = Shield(f);
  // The fixture's `assets` list owns the event, which keeps it alive as long as the raw pointers
  // to it in the casting component and the listener.
  auto* cast = static_cast<GameObjectEvent*>(assets.emplace_back(CreateAsset<GameObjectEvent>("OnCast")).get());
  f.casting->onCast = cast;
  // The shield hears of every cast through this event, its own block cast included. It has to tell
  // the two apart, or raising it would drop it again at once.
  Listen(cast, [shield](GameObject* go) { shield->OnCast(go); });
  f.casting->Cast(CastType::block, Ability("Block", CastType::block), nullptr);
  ASSERT_TRUE(f.stats->isBlocking) << "the block cast itself leaves it up";
  f.casting->Cast(CastType::frontalBox, Ability("Jab"), nullptr);
  EXPECT_FALSE(f.stats->isBlocking);
  EXPECT_FALSE(shield->On);
}

TEST_F(DefenceTest, ParryCatchesOnlyAnAttackingFighter) {
  struct Case {
    const char* state;
    bool airborne;
    bool parried;
  };
  // Only an attack state on the ground is parried. The last case repeats the Jab of the first with
  // the airborne flag set, so the flag alone makes the difference.
  const Case cases[] = {{"Jab", false, true},    {"SimpleLocomotion", false, false}, {"Dodge", false, false},
                        {"OnHit", false, false}, {"OnHit_Alt", false, false},        {"Jab", true, false}};
  CountHits();
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + (c.airborne ? " in the air" : ""));
    hits = 0;
    // Each case gets a new pair ten units further along, so fighters left from earlier cases stay
    // out of the way.
    Fighter parrier = Spawn(true, x += 10);
    Fighter attacker = Spawn(false, x + 3);
    auto* parry = Extra<ParryCastCollider>(parrier, Ability("Parry", CastType::parry));
    attacker.Volume(9)->gameObject()->SetActive(true);  // its attack window is open
    attacker.root->GetComponent<EntityBase>()->PlayState(c.state);
    // Only the flag is set; the fighter stays at ground height, which is enough for the rule.
    attacker.root->GetComponent<EntityAirThrowability>()->inAir = c.airborne;
    parry->OnTriggerEnter(attacker.body);

    EXPECT_FALSE(attacker.Volume(9)->gameObject()->activeSelf()) << "its attack windows close either way";
    EXPECT_EQ(parrier.stats->isImmune, c.parried);
    // A successful parry takes one shield point, makes the parrier immune and raises one hit
    // event; a failed one does none of these.
    EXPECT_EQ(attacker.stats->shield, c.parried ? 9 : 10);
    EXPECT_EQ(hits, c.parried ? 1 : 0);
    if (c.parried) {
      EXPECT_EQ(attacker.root->GetComponent<EntityMovement>()->entityMovementState, MovementState::UnderEffect);
    }
  }
}

TEST_F(DefenceTest, ParryOnABlockingWalkerStillCostsACharge) {
  Fighter parrier = Spawn(true, 0.f);
  Fighter walker = Spawn(false, 3.f);
  Shield(walker)->AssignAbility(0.f, walker.casting, Ability("Block", CastType::block), nullptr, 0);
  // A walking fighter is not attacking, so the parry itself fails. The contact still goes through
  // the block rule and costs a charge, 3 to 2.
  walker.root->GetComponent<EntityBase>()->PlayState("SimpleLocomotion");
  Extra<ParryCastCollider>(parrier, Ability("Parry", CastType::parry))->OnTriggerEnter(walker.body);
  EXPECT_EQ(Shield(walker)->hits, 2);
  EXPECT_FALSE(parrier.stats->isImmune);
}

TEST_F(DefenceTest, GrabTakesHoldOfABlockingFighterWithoutSpendingACharge) {
  Fighter grabber = Spawn(true, 0.f);
  Fighter victim = Spawn(false, 3.f);
  Shield(victim)->AssignAbility(0.f, victim.casting, Ability("Block", CastType::block), nullptr, 0);
  CountHits();
  // A grab goes past the block: the shield comes down because its owner is held, not because a
  // charge broke, so all 3 charges remain. No hit event is raised either, so listeners to OnHit do
  // not learn of a grab.
  Extra<GrabCastCollider>(grabber, Ability("Grab", CastType::grab))->OnTriggerEnter(victim.body);
  EXPECT_TRUE(victim.stats->isGrabbed);
  EXPECT_TRUE(grabber.stats->isGrabbing);
  EXPECT_TRUE(grabber.stats->isImmune);
  EXPECT_EQ(Shield(victim)->hits, 3);
  EXPECT_FALSE(victim.stats->isBlocking) << "being grabbed drops the shield";
  EXPECT_EQ(victim.stats->shield, 10) << "a grab deals no damage";
  EXPECT_EQ(hits, 0);
  EXPECT_EQ(victim.root->GetComponent<EntityMovement>()->entityMovementState, MovementState::UnderEffect);
}

TEST_F(DefenceTest, ThrowingAHeldFighterLaunchesItAndEndsTheHold) {
  Fighter grabber = Spawn(true, 0.f);
  Fighter victim = Spawn(false, 3.f);
  Extra<GrabCastCollider>(grabber, Ability("Grab", CastType::grab))->OnTriggerEnter(victim.body);
  ASSERT_TRUE(victim.stats->isGrabbed);
  AbilityFunctional* line = Ability("LineCast", CastType::frontalLine);
  line->AirThrows = true;
  // Both abilities are marked as air throws: the one being cast, which lets go of the victim, and
  // the line ability that the throw delivers.
  grabber.casting->lineCastAbility = line;
  AbilityFunctional* heave = Ability("Heave");
  heave->AirThrows = true;
  grabber.casting->Cast(CastType::frontalBox, heave, nullptr);
  EXPECT_FALSE(grabber.stats->isGrabbing) << "the throw lets go";
  // Letting go and launching are separate steps. The cast ends the grabber's side at once, while
  // the victim is launched and freed when the line volume reaches it.
  Strike(grabber.Volume(2), victim);
  EXPECT_TRUE(victim.root->GetComponent<EntityAirThrowability>()->launch);
  EXPECT_FALSE(victim.stats->isGrabbed);
  EXPECT_EQ(victim.stats->shield, 9);
}

TEST_F(DefenceTest, AHoldEndsWhenEitherSideOfTheGrabLetsGo) {
  struct Case {
    const char* what;
    std::function<void(Fighter& grabber, Fighter& victim, Fighter& bystander)> end;
  };
  // Each entry ends the hold from a different side: the victim, the holder's own cast, and the
  // holder's disappearance. Whichever it is, both fighters' flags and animator parameters must be
  // cleared.
  const std::vector<Case> cases = {
      // A third fighter's damaging hit frees the victim; the holder must not go on holding air.
      {"victim struck by another",
       [&](Fighter&, Fighter& victim, Fighter& bystander) { Strike(Armed(bystander, 1, Ability("Jab")), victim); }},
      // A throw whose line volume never reaches the victim.
      {"throw misses",
       [&](Fighter& grabber, Fighter&, Fighter&) {
         AbilityFunctional* line = Ability("LineCast", CastType::frontalLine);
         line->AirThrows = true;
         grabber.casting->lineCastAbility = line;
         grabber.casting->Cast(CastType::frontalLine, line, nullptr);
       }},
      {"holder destroyed", [](Fighter& grabber, Fighter&, Fighter&) { engine::Destroy(grabber.root); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fighter grabber = Spawn(false, 0.f);
    Fighter victim = Spawn(true, 3.f);
    Fighter bystander = Spawn(false, 6.f);
    // This handle turns null when the object is destroyed, while the raw pointers in `grabber`
    // would dangle. The checks below ask it first, so a destroyed holder is never read.
    const engine::Ptr<GameObject> holder = grabber.root;
    Extra<GrabCastCollider>(grabber, Ability("Grab", CastType::grab))->OnTriggerEnter(victim.body);
    ASSERT_TRUE(victim.stats->isGrabbed);
    // Shows that a hold does not simply run out, so the release checked below comes from the
    // case's own action.
    Tick(0.5f);
    ASSERT_TRUE(victim.stats->isGrabbed) << "a hold nobody ends stays on";
    c.end(grabber, victim, bystander);
    Tick(3.f);
    EXPECT_FALSE(victim.stats->isGrabbed);
    EXPECT_FALSE(victim.model->GetComponent<Animator>()->GetBool("Grabbed"));
    if (holder) {
      EXPECT_FALSE(grabber.stats->isGrabbing);
      EXPECT_FALSE(grabber.model->GetComponent<Animator>()->GetBool("IsGrabbing"));
    }
    if (holder) engine::Destroy(holder.get());
    engine::Destroy(victim.root);
    engine::Destroy(bystander.root);
    // Lets the destroyed fighters leave the scene before the next case spawns new ones in the same
    // places.
    Frames(1);
  }
}

TEST_F(DefenceTest, GrabFailsOnTheUngrabbableTheDyingTheImmuneAndInTheAir) {
  struct Case {
    const char* name;
    std::function<void(Fighter&)> set;
    // True when the grab gets past the first checks and counts as contact although it takes no
    // hold. Only the airborne victim gets that far; the other three are turned away before
    // anything about them changes.
    bool recordsTheHit;
  };
  const Case cases[] = {
      {"not grabbable", [](Fighter& f) { f.stats->isGrabbable = false; }, false},
      {"below 1 health", [](Fighter& f) { f.stats->health = 0; }, false},
      {"immune", [](Fighter& f) { f.stats->isImmune = true; }, false},
      {"airborne", [](Fighter& f) { f.root->GetComponent<EntityAirThrowability>()->inAir = true; }, true},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fighter grabber = Spawn(true, x += 10);
    Fighter victim = Spawn(false, x + 3);
    c.set(victim);
    // Keeps the fighter marked alive after the case has changed it, so the one with 0 health is
    // refused for its health and not for being dead.
    victim.stats->isAlive = true;
    // The open window is a marker: whether it has closed afterwards shows how far the grab got.
    victim.Volume(9)->gameObject()->SetActive(true);
    Extra<GrabCastCollider>(grabber, Ability("Grab", CastType::grab))->OnTriggerEnter(victim.body);
    EXPECT_FALSE(victim.stats->isGrabbed);
    EXPECT_FALSE(grabber.stats->isGrabbing);
    EXPECT_EQ(victim.stats->lastAbilityHit != nullptr, c.recordsTheHit);
    EXPECT_EQ(!victim.Volume(9)->gameObject()->activeSelf(), c.recordsTheHit)
        << "windows close only once past the checks";
  }
}

class ProjectileTest : public DefenceTest {
 protected:
  // Builds an orb by hand and arms it for `caster`. `budget` is the number of contacts it may use
  // up before it is switched off.
  RangedCastCollider* Projectile(const Fighter& caster, int budget, Vector3 at) {
    GameObject* go = scene->CreateGameObject("Orb");
    // Marks the object as a projectile, the kind of contact that must cost another projectile
    // nothing.
    go->tag = "Ranged";
    go->transform()->SetPosition(at);
    auto* body = go->AddComponent<Rigidbody>();
    // Without this the orb would drop during the frames a test runs and leave the spot it was put
    // at.
    body->useGravity = false;
    auto* sphere = go->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    auto* p = go->AddComponent<RangedCastCollider>();
    p->rb = body;
    p->myCollider = sphere;
    p->OnHit = onHit;
    AbilityFunctional* bolt = Ability("Bolt", CastType::ranged);
    bolt->hits = budget;
    p->AssignAbility(0.f, caster.casting, bolt, nullptr, budget);
    return p;
  }
};

TEST_F(ProjectileTest, BudgetCountsTheFightersItHitsThenItGoesBack) {
  Fighter caster = Spawn(true, 0.f);
  Fighter a = Spawn(false, 4.f);
  Fighter b = Spawn(false, 8.f);
  RangedCastCollider* one = Projectile(caster, 1, {4, 1, 0});
  one->OnTriggerEnter(a.body);
  EXPECT_EQ(a.stats->shield, 9);
  EXPECT_FALSE(one->gameObject()->activeSelf()) << "back after its one contact";

  // The second orb is independent of the first, so `a` can be hit again: its shield goes from 10
  // to 9 and then to 8, while `b` loses one point. This orb goes inactive only after its second
  // contact.
  RangedCastCollider* two = Projectile(caster, 2, {4, 1, 0});
  two->OnTriggerEnter(a.body);
  EXPECT_TRUE(two->gameObject()->activeSelf());
  two->OnTriggerEnter(b.body);
  EXPECT_EQ(a.stats->shield, 8);
  EXPECT_EQ(b.stats->shield, 9);
  EXPECT_FALSE(two->gameObject()->activeSelf());
}

TEST_F(ProjectileTest, ItsOwnCasterAndOtherProjectilesCostNoBudget) {
  Fighter caster = Spawn(true, 0.f);
  Fighter other = Spawn(true, 20.f);
  RangedCastCollider* p = Projectile(caster, 1, {0, 1, 1});
  p->OnTriggerEnter(caster.body);
  // Touching its caster must leave the budget alone, or an orb with a budget of 1 would vanish as
  // it left the caster's hands.
  EXPECT_EQ(p->myHits, 1);
  EXPECT_EQ(caster.stats->shield, 10);

  RangedCastCollider* q = Projectile(other, 1, {0, 1, 2});
  // Both directions are tried because a meeting calls the handler on each side. Neither may spend
  // budget nor take over the other's caster.
  p->OnTriggerEnter(q->myCollider);
  q->OnTriggerEnter(p->myCollider);
  EXPECT_EQ(p->myHits, 1);
  EXPECT_EQ(q->myHits, 1);
  EXPECT_EQ(p->myCaster.get(), caster.casting) << "meeting a projectile changes no owner";
  EXPECT_EQ(q->myCaster.get(), other.casting);
}

TEST_F(ProjectileTest, RecalledOnceFartherThanEighteenUnitsFromItsCaster) {
  Fighter caster = Spawn(true, 0.f);
  // At 17.5 units the orb is within range and stays out; moved to 18.5 it is past the limit and is
  // switched off, although none of its budget of 3 was used.
  RangedCastCollider* p = Projectile(caster, 3, {0, 1, 17.5f});
  Frames(2);
  EXPECT_TRUE(p->gameObject()->activeSelf());
  p->transform()->SetPosition({0, 0, 18.5f});
  // The distance is checked as frames run, not when the position is set, so the recall shows only
  // after these.
  Frames(2);
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

}  // namespace
