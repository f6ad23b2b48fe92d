// The hit rule of the ordinary hit volumes: which contacts count, the per-hit
// copy and its augment, and the order of damage and effects.
#include <gtest/gtest.h>

#include "combat/CastColliderWild.h"
#include "combat/CombatFixture.h"
#include "core/EntityAirThrowability.h"
#include "core/EntityMovement.h"
#include "core/GameEventListener.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "presentation/EntityEffects.h"

using namespace game;
using namespace engine;
using combat_test::CombatTest;
using combat_test::Fighter;
using Aug = AugmentSO::AugmentType;

namespace {

// Counts the OnHit raises and who was struck.
class HitCounter : public Component {
 public:
  // Counts raises of the channel, so a touch that the hit rule rejects leaves it unchanged.
  int hits = 0;
  GameObject* last = nullptr;
  void Hit(GameObject* go) {
    ++hits;
    last = go;
  }
};

// Extends the shared fighter setup with a listener on `onHit`. A test arms a volume with `Arm`,
// delivers contacts by hand with `Touch`, then reads the pools of the struck fighter and
// `counter`. No contact has to come from the physics step, so the order of hits is exactly the
// order of the calls.
class HitRuleTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    // `HitCounter` is local to this file, so it is registered here, before it is added to an
    // object.
    RegisterType<HitCounter, Component>("HitCounter").Method<GameObject>("Hit", &HitCounter::Hit);
    GameObject* go = scene->CreateGameObject("HitListener");
    counter = go->AddComponent<HitCounter>();
    auto* listener = go->AddComponent<GameObjectEventListener>();
    // The listener stays off while its channel and response are filled in, so that it is switched
    // on with `Event` already set.
    listener->SetEnabled(false);
    listener->Event = onHit;
    listener->Response.AddListener([this](GameObject* g) { counter->Hit(g); });
    listener->SetEnabled(true);
  }

  // Arms slot 1 of `attacker` with `ability` (and `augment`) and opens its window.
  void Arm(const Fighter& attacker, AbilitySO* ability, AugmentSO* augment = nullptr, int slot = 1) {
    // The ability goes in before the window opens, so an open volume already knows its caster,
    // ability and augment. To use a slot again on the target it struck last, close the window
    // first: a new window forgets that target.
    attacker.Volume(slot)->AssignAbility(0.5f, attacker.casting, ability, augment, 0);
    attacker.help->OpenCollidermitIndex(slot);
  }

  HitCounter* counter = nullptr;
};

// One row of the damage table: the target's starting pools, an edit to the ability, an optional
// augment, and the expected pools and reactions after a single touch.
struct DamageCase {
  const char* what;
  int shield, health;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*author)(AbilitySO&);
  // Read when `withAugment` is true; in the other rows the value is a filler and no augment is
  // created.
  Aug augment;
  bool withAugment;
  int shieldAfter, healthAfter;
  bool stunned, onHit;
};

// googletest finds this overload through the namespace of `DamageCase` and prints the row's
// sentence in a failure instead of its raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.what; }

// Rows that leave `shieldDmg` alone rely on `Ability` handing out 1 main damage. The Electric row
// adds up as 5 - 1 main - 1 extra = 3. The last row loses just the main point, 5 to 4, because the
// augment is refused.
const DamageCase kDamageCases[] = {
    {"main damage goes to a shield above 0", 2, 10, [](AbilitySO& a) { a.shieldDmg = 1; }, Aug::Magnetic, false, 1, 10,
     false, true},
    {"shield at 0 sends main damage to health", 0, 10, [](AbilitySO& a) { a.shieldDmg = 3; }, Aug::Magnetic, false, 0,
     7, false, true},
    {"shield spills below zero, never into health", 1, 10, [](AbilitySO& a) { a.shieldDmg = 4; }, Aug::Magnetic, false,
     -3, 10, false, true},
    {"health damage only counts as damaging; the amount dealt is shieldDmg", 0, 10,
     [](AbilitySO& a) {
       // With a shield of 0 the main amount would go to health, but that amount is 0, so health
       // stays at 10. OnHit is still raised, because a `healthDmg` above 0 marks the hit as
       // damaging.
       a.shieldDmg = 0;
       a.healthDmg = 5;
     },
     Aug::Magnetic, false, 0, 10, false, true},
    {"extra shield damage needs 2 shield left after the main hit", 3, 10,
     [](AbilitySO& a) {
       // 3 - 2 leaves 1, which is below the 2 needed, so the extra point is dropped and the shield
       // ends at 1.
       a.shieldDmg = 2;
       a.DoesExtraShieldDamage = true;
       a.extraShieldDmg = 1;
     },
     Aug::Magnetic, false, 1, 10, false, true},
    {"extra shield damage with enough shield left", 5, 10,
     [](AbilitySO& a) {
       // 5 - 2 leaves 3, which is enough, so the extra point is taken as well and the shield ends
       // at 2.
       a.shieldDmg = 2;
       a.DoesExtraShieldDamage = true;
       a.extraShieldDmg = 1;
     },
     Aug::Magnetic, false, 2, 10, false, true},
    {"extra health damage lands whatever the shield", 5, 10,
     [](AbilitySO& a) {
       // The two amounts land in different pools: the main point takes the shield from 5 to 4 and
       // the extra 2 take health from 10 to 8.
       a.DoesExtraHealthDamage = true;
       a.extraHealthDmg = 2;
     },
     Aug::Magnetic, false, 4, 8, false, true},
    {"a stun-only ability stuns without OnHit", 5, 10,
     [](AbilitySO& a) {
       // Without main damage the hit is not a damaging one, so the stun is applied but `counter`
       // stays at 0.
       a.shieldDmg = 0;
       a.Stuns = true;
     },
     Aug::Magnetic, false, 5, 10, true, false},
    {"Electric adds stun and one extra shield damage", 5, 10, [](AbilitySO& a) { a.shieldDmg = 1; }, Aug::Electric,
     true, 3, 10, true, true},
    {"Electric on a default ability without affectsDefault changes nothing", 5, 10,
     [](AbilitySO& a) { a.isDefault = true; }, Aug::Electric, true, 4, 10, false, true},
};

class HitDamageTable : public HitRuleTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(HitDamageTable, PoolsAndReactions) {
  const DamageCase& c = GetParam();
  AbilityFunctional* ability = Ability("Hit");
  c.author(*ability);
  Fighter player = Spawn(true, 0);
  Fighter enemy = Spawn(false, 0, nullptr, 10, 10);
  enemy.stats->shield = c.shield;
  enemy.stats->health = c.health;
  // A null augment means the ability is used as authored.
  Arm(player, ability, c.withAugment ? Augment(c.augment) : nullptr);
  player.Touch(1, enemy);
  EXPECT_EQ(enemy.stats->shield, c.shieldAfter);
  EXPECT_EQ(enemy.stats->health, c.healthAfter);
  EXPECT_EQ(enemy.stats->isStunned, c.stunned);
  EXPECT_EQ(counter->hits, c.onHit ? 1 : 0);
}

// Test names may hold only letters, digits and underscores, so the rows are named by index; the
// readable sentence comes from `PrintTo`.
INSTANTIATE_TEST_SUITE_P(Cases, HitDamageTable, testing::ValuesIn(kDamageCases),
                         [](const testing::TestParamInfo<DamageCase>& info) {
                           return "case" + std::to_string(info.index);
                         });

// The augment table on the per-hit copy, default and non-default abilities.
struct AugmentCase {
  Aug type;
  // The inputs that decide whether the augment applies: it is skipped when the ability is a
  // default one and the augment does not affect defaults.
  bool isDefault, affectsDefault;
  // The expected flags on the copy. `Knockbacks` starts as true and the others start as false.
  bool knockbacks, sucks, healthCorrosion, stuns, extraShield, airThrows;
  // Compared with `healthCorrosionDamage`, which starts at 5 and counts ticks.
  int corrosionTicks;
  float displacement, stunTime;
  int extraShieldDmg;
};

void PrintTo(const AugmentCase& c, std::ostream* os) {
  *os << "augment " << int(c.type) << (c.isDefault ? " on a default ability" : "")
      << (c.affectsDefault ? " that affects defaults" : "");
}

// The third row is the baseline: a refused augment leaves displacement 1, stun time 1 and five
// ticks. Magnetic swaps the push for a pull, and adds 0.5 displacement on a default ability it
// affects but not on a non-default one. Radioactive sets the ticks to 2. Electric doubles the stun
// time from 1 to 2 and raises the extra shield damage from 1 to 2.
const AugmentCase kAugmentCases[] = {
    {Aug::Magnetic, false, false, false, true, false, false, false, false, 5, 1.0f, 1.0f, 0},
    {Aug::Magnetic, true, true, false, true, false, false, false, false, 5, 1.5f, 1.0f, 0},
    {Aug::Magnetic, true, false, true, false, false, false, false, false, 5, 1.0f, 1.0f, 0},
    {Aug::Radioactive, false, false, true, false, true, false, false, false, 2, 1.0f, 1.0f, 0},
    {Aug::Radioactive, true, true, true, false, true, false, false, false, 2, 1.0f, 1.0f, 0},
    {Aug::Electric, false, false, true, false, false, true, true, false, 5, 1.0f, 2.0f, 2},
    {Aug::Pressure, false, false, true, false, false, false, false, true, 5, 1.0f, 1.0f, 1},
    {Aug::Pressure, true, false, true, false, false, false, false, false, 5, 1.0f, 1.0f, 1},
};

class AugmentTable : public HitRuleTest, public testing::WithParamInterface<AugmentCase> {};

TEST_P(AugmentTable, ChangesTheCopyOnly) {
  const AugmentCase& c = GetParam();
  AbilityFunctional asset;
  asset.isDefault = c.isDefault;
  asset.Knockbacks = true;
  // Differs from the 2 that Radioactive writes, so a replaced value can be told from a kept one.
  asset.healthCorrosionDamage = 5;
  asset.extraShieldDmg = c.type == Aug::Electric ? 1 : asset.extraShieldDmg;
  // Pressure starts at 1 and is expected to end at 1 with `DoesExtraShieldDamage` still false,
  // which shows that it leaves the extra shield damage alone.
  if (c.type == Aug::Pressure) asset.extraShieldDmg = 1;
  AugmentSO augment;
  augment.augmentType = c.type;
  augment.affectsDefault = c.affectsDefault;

  // Copying into the base type keeps just the `AbilitySO` part, which is the part the augment
  // changes.
  AbilitySO copy = asset;
  // The call is static and edits the copy in place, so this table needs no fighter, volume or
  // contact.
  CastCollider::ApplyAugment(copy, &augment);
  EXPECT_EQ(copy.Knockbacks, c.knockbacks);
  EXPECT_EQ(copy.Sucks, c.sucks);
  EXPECT_EQ(copy.DoesHealthCorrosion, c.healthCorrosion);
  EXPECT_EQ(copy.healthCorrosionDamage, c.corrosionTicks);
  EXPECT_EQ(copy.Stuns, c.stuns);
  EXPECT_FLOAT_EQ(copy.stunTime, c.stunTime);
  EXPECT_EQ(copy.DoesExtraShieldDamage, c.extraShield);
  EXPECT_EQ(copy.extraShieldDmg, c.extraShieldDmg);
  EXPECT_EQ(copy.AirThrows, c.airThrows);
  EXPECT_FLOAT_EQ(copy.displacementStrength, c.displacement);
}

INSTANTIATE_TEST_SUITE_P(Cases, AugmentTable, testing::ValuesIn(kAugmentCases));

TEST_F(HitRuleTest, EveryHitStartsFromTheUnchangedAsset) {
  AbilityFunctional* ability = Ability("DefaultMelee");
  ability->isDefault = true;
  ability->Knockbacks = true;
  ability->DoesHealthCorrosion = true;
  ability->healthCorrosionDamage = 5;
  // A copy by value, taken after the ability is authored and before any hit, to compare the asset
  // with at the end.
  const AbilityFunctional before = *ability;
  // The ability is a default one, so without the `true` the augment would be refused and no pull
  // would appear.
  AugmentSO* magnetic = Augment(Aug::Magnetic, true);
  Fighter player = Spawn(true, 0);
  Fighter a = Spawn(false, 1);
  Fighter b = Spawn(false, 2);
  Arm(player, ability, magnetic);

  // The touch of `b` in between is needed: `a` touched twice in a row would count once. This way
  // `a` takes two hits, and a bonus that piled up would show as 2.0 instead of 1.5.
  player.Touch(1, a);
  player.Touch(1, b);
  player.Touch(1, a);
  ASSERT_EQ(counter->hits, 3);
  for (const Fighter* f : {&a, &b}) {
    ASSERT_NE(f->stats->lastAbilityHit, nullptr);
    EXPECT_NE(f->stats->lastAbilityHit, static_cast<AbilitySO*>(ability)) << "a hit must not apply the asset";
    EXPECT_FLOAT_EQ(f->stats->lastAbilityHit->displacementStrength, 1.5f) << "+0.5 once per hit, never cumulative";
    EXPECT_TRUE(f->stats->lastAbilityHit->Sucks);
  }
  // The shared asset is exactly as authored.
  EXPECT_TRUE(ability->Knockbacks);
  EXPECT_FALSE(ability->Sucks);
  EXPECT_FLOAT_EQ(ability->displacementStrength, before.displacementStrength);
  EXPECT_EQ(ability->healthCorrosionDamage, 5);
  EXPECT_EQ(ability->shieldDmg, before.shieldDmg);
  EXPECT_FLOAT_EQ(ability->stunTime, before.stunTime);
}

TEST_F(HitRuleTest, RadioactiveReplacesTheAuthoredCorrosion) {
  AbilityFunctional* ability = Ability("Hit");
  // No main damage, so any loss of health comes from the corrosion, which reaches health although
  // the shield is still full.
  ability->shieldDmg = 0;
  ability->DoesHealthCorrosion = true;
  ability->healthCorrosionDamage = 5;
  Fighter player = Spawn(true, 0);
  Fighter enemy = Spawn(false, 1);
  Arm(player, ability, Augment(Aug::Radioactive));
  player.Touch(1, enemy);
  Tick(3.f);
  EXPECT_EQ(enemy.stats->health, 8) << "two ticks, not the authored five";
}

TEST_F(HitRuleTest, PrevTargetRemembersOnlyTheLastObject) {
  AbilityFunctional* ability = Ability("Hit");
  ability->shieldDmg = 1;
  Fighter player = Spawn(true, 0);
  Fighter a = Spawn(false, 1);
  Fighter b = Spawn(false, 2);
  Arm(player, ability);
  // Five touches give four hits. The shield of `a` goes 10, 9, 9 for the repeat, 8 once `b` has
  // taken its place as the last target, and 7 after the window is reopened.
  player.Touch(1, a);
  player.Touch(1, a);
  EXPECT_EQ(a.stats->shield, 9) << "a target touched twice in a row is hit once";
  player.Touch(1, b);
  player.Touch(1, a);
  EXPECT_EQ(a.stats->shield, 8);
  EXPECT_EQ(b.stats->shield, 9);
  // A new window forgets the last target.
  player.help->CloseCollidermitIndex(1);
  player.help->OpenCollidermitIndex(1);
  player.Touch(1, a);
  EXPECT_EQ(a.stats->shield, 7);
  EXPECT_EQ(counter->hits, 4);
}

TEST_F(HitRuleTest, FriendlyFireAndOwnCaster) {
  AbilityFunctional* ability = Ability("Hit");
  Fighter enemy = Spawn(false, 0);
  Fighter other = Spawn(false, 1);
  Fighter player = Spawn(true, 2);
  Arm(enemy, ability);
  enemy.Touch(1, enemy);
  enemy.Touch(1, other);
  EXPECT_EQ(enemy.stats->shield, 10) << "own caster is ignored";
  EXPECT_EQ(other.stats->shield, 10) << "enemies do not hurt enemies";
  enemy.Touch(1, player);
  EXPECT_EQ(player.stats->shield, 9);

  // The player's volumes hurt every enemy.
  Arm(player, ability);
  // The player is armed after being struck, because a landed hit closes the target's own windows.
  player.Touch(1, enemy);
  EXPECT_EQ(enemy.stats->shield, 9);
}

TEST_F(HitRuleTest, WildVolumeHitsItsCasterAndRepeatsOnOneSharedInterval) {
  AbilityFunctional* ability = Ability("Hit");
  Fighter player = Spawn(true, 0);
  Fighter enemy = Spawn(false, 1);
  // Swap slot 5 for a wild volume.
  GameObject* go = player.Volume(5)->gameObject();
  // Destroyed at once, so the object never carries two hit volumes at the same time.
  DestroyImmediate(player.Volume(5));
  auto* wild = go->AddComponent<CastColliderWild>();
  // The caster and the animation helper each keep their own list of volumes. Both must point to
  // the new component, or one would still refer to the destroyed one.
  player.casting->castColliders[5] = wild;
  player.help->castColliderList[5] = wild;
  Arm(player, ability, nullptr, 5);

  player.Touch(5, enemy);
  EXPECT_EQ(enemy.stats->shield, 9);
  // Staying contacts hit again after breakTime, one stamp for the whole volume.
  wild->OnTriggerStay(enemy.body);
  wild->OnTriggerStay(player.body);
  EXPECT_EQ(enemy.stats->shield, 9) << "interval not over";
  EXPECT_EQ(player.stats->shield, 10);
  // Long enough for `breakTime` to run out, so the next staying contact can hit.
  Tick(0.2f);
  wild->OnTriggerStay(enemy.body);
  wild->OnTriggerStay(player.body);
  EXPECT_EQ(enemy.stats->shield, 8) << "the first staying contact after the interval takes the hit";
  EXPECT_EQ(player.stats->shield, 10) << "and restarts the shared interval";
  Tick(0.2f);
  wild->OnTriggerStay(player.body);
  EXPECT_EQ(player.stats->shield, 9) << "a wild volume hits its own caster";
  EXPECT_FALSE(go->activeSelf()) << "being hit closed the caster's own windows";

  // An enemy's wild volume spares the enemy itself (friendly fire).
  Arm(enemy, ability, nullptr, 1);
  GameObject* ego = enemy.Volume(1)->gameObject();
  // The object is switched off during the swap, so the new volume has its ability before it
  // becomes active. It is then opened through the object itself, since just the caster's list was
  // updated here.
  ego->SetActive(false);
  DestroyImmediate(enemy.Volume(1));
  auto* enemyWild = ego->AddComponent<CastColliderWild>();
  enemy.casting->castColliders[1] = enemyWild;
  enemyWild->AssignAbility(0.5f, enemy.casting, ability, nullptr, 0);
  ego->SetActive(true);
  enemy.Touch(1, enemy);
  // Still 8 from the two hits above: the touch of its own caster cost nothing.
  EXPECT_EQ(enemy.stats->shield, 8);
}

TEST_F(HitRuleTest, ImmuneOrDyingTargetsOnlyRecordTheHitter) {
  AbilityFunctional* ability = Ability("Hit");
  Fighter player = Spawn(true, 0);
  Fighter immune = Spawn(false, 1);
  Fighter dying = Spawn(false, 2);
  immune.stats->isImmune = true;
  // Health of 0 is what makes this fighter count as dying.
  dying.stats->health = 0;
  Arm(player, ability);
  player.Touch(1, immune);
  player.Touch(1, dying);
  for (const Fighter* f : {&immune, &dying}) {
    EXPECT_EQ(f->stats->shield, 10);
    EXPECT_EQ(f->stats->lastAbilityHit, nullptr);
    // The recorded hitter is the transform of the volume, not that of the attacker's root.
    EXPECT_EQ(f->root->GetComponent<EntityEffects>()->hitter.get(), player.Volume(1)->transform());
  }
  EXPECT_EQ(counter->hits, 0);
}

TEST_F(HitRuleTest, LastBlockChargeAbsorbsThenTheNextHitLands) {
  AbilityFunctional* ability = Ability("Hit");
  Fighter player = Spawn(true, 0);
  Fighter enemy = Spawn(false, 1);
  auto* shield = static_cast<ShieldCastCollider*>(enemy.Volume(0));
  // One charge left, so the first hit uses it up and ends the block.
  shield->hits = 1;
  shield->gameObject()->SetActive(true);
  enemy.stats->isBlocking = true;
  enemy.help->OpenCollidermitIndex(1);  // the blocker's own attack window

  Arm(player, ability);
  player.Touch(1, enemy);
  EXPECT_EQ(enemy.stats->shield, 10) << "absorbed";
  EXPECT_FALSE(enemy.stats->isBlocking) << "the last charge turns the shield off";
  EXPECT_TRUE(enemy.Volume(1)->gameObject()->activeSelf()) << "a blocked hit does not interrupt";
  player.help->OpenCollidermitIndex(1);
  player.Touch(1, enemy);
  EXPECT_EQ(enemy.stats->shield, 9);
  EXPECT_FALSE(enemy.Volume(1)->gameObject()->activeSelf()) << "a landed hit closes the target's windows";
}

TEST_F(HitRuleTest, DamagingHitReleasesGrabsAndRecordsTheHitter) {
  AbilityFunctional* ability = Ability("Hit");
  Fighter player = Spawn(true, 0);
  Fighter enemy = Spawn(false, 3);
  enemy.stats->isGrabbed = enemy.stats->isGrabbing = true;
  Arm(player, ability);
  player.Touch(1, enemy);
  EXPECT_FALSE(enemy.stats->isGrabbed);
  EXPECT_FALSE(enemy.stats->isGrabbing);
  EXPECT_EQ(counter->last, enemy.root);
  // The direction runs from the attacker to the target and has length 1: an offset of 3 to the
  // right becomes x = 1.
  EXPECT_NEAR(enemy.stats->hitterDir.x, 1.f, 1e-5f);
  EXPECT_NEAR(enemy.stats->hitterDir.y, 0.f, 1e-5f);

  // A non-damaging hit leaves the grab alone.
  AbilityFunctional* stun = Ability("Stun");
  stun->shieldDmg = 0;
  stun->Stuns = true;
  // Set again because the damaging hit above cleared it.
  enemy.stats->isGrabbed = true;
  // Closing first makes the volume forget the enemy, which was its last target; otherwise the stun
  // touch would be ignored as a repeat.
  player.help->CloseCollidermitIndex(1);
  Arm(player, stun);
  player.Touch(1, enemy);
  EXPECT_TRUE(enemy.stats->isGrabbed);
  EXPECT_TRUE(enemy.stats->isStunned);
}

TEST_F(HitRuleTest, KnockbackFollowsCasterFacingAndPullPointsBack) {
  AbilityFunctional* push = Ability("Push");
  push->shieldDmg = 0;
  push->Knockbacks = true;
  push->displacementStrength = 4.f;
  Fighter player = Spawn(true, 0);
  // Placed to the side so that the two possible directions differ: away from the caster would be
  // +x, the caster's forward is +z.
  Fighter enemy = Spawn(false, 3);  // to the caster's right; the caster faces +z
  // A kinematic body does not react to pushes, so it is made dynamic before its velocity is
  // checked.
  enemy.root->GetComponent<Rigidbody>()->SetKinematic(false);
  testing_support::LogCapture log;
  Arm(player, push);
  player.Touch(1, enemy);
  EXPECT_TRUE(log.Contains("Koncking back"));
  Vector3 v = enemy.root->GetComponent<Rigidbody>()->velocity();
  EXPECT_NEAR(v.z, 4.f, 1e-4f) << "pushed along the caster's forward, not away from it";
  EXPECT_NEAR(v.x, 0.f, 1e-4f);

  // Clears the push, so that the velocity read next comes from the pull alone.
  enemy.root->GetComponent<Rigidbody>()->SetVelocity(Vector3(0));
  player.help->CloseCollidermitIndex(1);
  Arm(player, push, Augment(Aug::Magnetic));
  player.Touch(1, enemy);
  v = enemy.root->GetComponent<Rigidbody>()->velocity();
  EXPECT_LT(v.x, 0.f) << "a pull draws the target toward the caster";
}

TEST_F(HitRuleTest, ShieldCorrosionWritesItsLine) {
  AbilityFunctional* ability = Ability("Acid");
  ability->shieldDmg = 0;
  ability->DoesShieldCorrosion = true;
  ability->shieldCorrosionDamage = 2;
  Fighter player = Spawn(true, 0);
  Fighter enemy = Spawn(false, 1);
  testing_support::LogCapture log;
  Arm(player, ability);
  player.Touch(1, enemy);
  EXPECT_TRUE(log.Contains("Doing DmASg!"));
  // One second covers both ticks, 10 to 8.
  Tick(1.f);
  EXPECT_EQ(enemy.stats->shield, 8);
}

// Corrosion eats the shield down to nothing and no further; the hits after it go to health.
TEST_F(HitRuleTest, ShieldCorrosionStopsAtAnEmptyShieldAndLaterHitsTakeHealth) {
  struct Case {
    int shield, ticks, shieldLeft;
  };
  // The first case ends with shield left (3 - 2 = 1), the second has more ticks than shield (five
  // against 2), and the third starts with no shield at all.
  for (const Case c : {Case{3, 2, 1}, Case{2, 5, 0}, Case{0, 3, 0}}) {
    SCOPED_TRACE("shield " + std::to_string(c.shield) + ", " + std::to_string(c.ticks) + " ticks");
    AbilityFunctional* acid = Ability("Acid");
    acid->shieldDmg = 0;
    // Makes the hit count as damaging while the dealt amount, `shieldDmg`, stays 0, so the touch
    // itself moves neither pool.
    acid->healthDmg = 1;
    acid->DoesShieldCorrosion = true;
    acid->shieldCorrosionDamage = c.ticks;
    Fighter player = Spawn(true, 0);
    Fighter enemy = Spawn(false, 1, nullptr, 10, c.shield);
    Arm(player, acid);
    player.Touch(1, enemy);
    // Allows 0.4 s for each tick plus 0.5 s to spare: 1.3 s for two ticks, 2.5 s for five.
    Tick(0.4f * float(c.ticks) + 0.5f);
    EXPECT_EQ(enemy.stats->shield, c.shieldLeft);
    EXPECT_EQ(enemy.stats->health, 10) << "corrosion of the shield never spills into health";

    player.help->CloseCollidermitIndex(1);
    Arm(player, Ability("Hit"));
    player.Touch(1, enemy);
    // The follow-up hit deals 1. A shield of 1 drops to 0 and health stays at 10; an empty shield
    // stays at 0 and health drops to 9.
    EXPECT_EQ(enemy.stats->shield, c.shieldLeft > 0 ? c.shieldLeft - 1 : 0);
    EXPECT_EQ(enemy.stats->health, c.shieldLeft > 0 ? 10 : 9) << "with the shield gone a hit takes health";
    // The next round spawns its fighters at the same places, so this pair is taken out of play
    // first.
    player.root->SetActive(false);
    enemy.root->SetActive(false);
  }
}

TEST_F(HitRuleTest, CasterImmunityExceptTimedGroundBox) {
  AbilityFunctional* ability = Ability("Hit");
  ability->givesIlvunerability = true;
  ability->ilvunerabilityTime = 1.f;
  Fighter player = Spawn(true, 0);
  Fighter enemy = Spawn(false, 1);
  Arm(player, ability);
  player.Touch(1, enemy);
  EXPECT_TRUE(player.stats->isImmune);
  // Just past the immunity time of 1 s.
  Tick(1.1f);
  EXPECT_FALSE(player.stats->isImmune);

  // The same ability is edited and armed again, so the cast type is the one thing that differs
  // from the first half.
  ability->castType = CastType::timedGroundBox;
  player.help->CloseCollidermitIndex(1);
  Arm(player, ability);
  player.Touch(1, enemy);
  EXPECT_FALSE(player.stats->isImmune);
}

TEST_F(HitRuleTest, MeleeDeflectsAProjectileAndTakesItOver) {
  AbilityFunctional* ability = Ability("Hit");
  Fighter player = Spawn(true, 0);
  Fighter enemy = Spawn(false, 5);
  GameObject* orb = scene->CreateGameObject("Orb");
  orb->tag = "Ranged";
  orb->transform()->SetPosition(Vector3(0, 1, 2));
  auto* rb = orb->AddComponent<Rigidbody>();
  auto* col = orb->AddComponent<SphereCollider>();
  col->isTrigger = true;
  auto* projectile = orb->AddComponent<RangedCastCollider>();
  // The orb is built by hand, so its body reference has to be set here.
  projectile->rb = rb;
  projectile->AssignAbility(0.5f, enemy.casting, ability, nullptr, 1);
  rb->SetVelocity(Vector3(0, 0, -6));

  Arm(player, ability);
  // `Touch` delivers a fighter's body, so the orb's collider is passed to the volume directly.
  player.Volume(1)->OnTriggerEnter(col);
  // The orb flew at -6 along z and leaves at +6. The whole speed is in z, so the bounce stays
  // level although the orb hangs at a height of 1.
  const Vector3 v = rb->velocity();
  EXPECT_NEAR(v.z, 6.f, 1e-4f) << "same speed, along the line from the melee caster to the projectile";
  EXPECT_NEAR(v.x, 0.f, 1e-4f);
  EXPECT_EQ(projectile->myCaster.get(), player.casting);

  // A projectile meeting a projectile bounces it but leaves its owner.
  GameObject* other = scene->CreateGameObject("Orb2");
  other->tag = "Ranged";
  auto* otherVolume = other->AddComponent<RangedCastCollider>();
  otherVolume->AssignAbility(0.5f, enemy.casting, ability, nullptr, 1);
  // The second orb's volume receives the contact, so the first orb is the one struck. It keeps the
  // player as its owner, although the second orb belongs to the enemy.
  otherVolume->OnTriggerEnter(col);
  EXPECT_EQ(projectile->myCaster.get(), player.casting);
}

}  // namespace
