// Attack windows opened and closed by animation events, the timed ground box,
// ability injection and telegraphs.
#include <gtest/gtest.h>

#include "combat/CombatFixture.h"
#include "combat/FollowCaster.h"
#include "combat/ScaleTelegraph.h"
#include "combat/TelegraphChain.h"
#include "core/EntityMovement.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

using namespace game;
using namespace engine;
using combat_test::CombatTest;
using combat_test::Fighter;
using CS = EntityCasting::CombatStates;

namespace {

class AttackWindowTest : public CombatTest {
 protected:
  // A window counts as open when the volume's own object is active; the state of its parents is
  // not considered.
  bool Open(const Fighter& f, int slot) { return f.Volume(slot)->gameObject()->activeSelf(); }
  // Appends to TGList, so the first telegraph made for a fighter has index 0. It starts hidden,
  // which lets a test tell an event that showed it from one that was ignored.
  GameObject* Telegraph(Fighter& f, const std::string& name) {
    GameObject* tg = scene->CreateGameObject(name);
    tg->transform()->SetParent(f.model->transform(), false);
    tg->SetActive(false);
    f.help->TGList.emplace_back(tg);
    return tg;
  }
};

TEST_F(AttackWindowTest, EventsByNameOpenAndCloseSlots) {
  Fighter f = Spawn(true);
  // Sent by name to the model, with the slot as argument, just as the fixture's jab clip names its
  // events. A renamed handler would therefore break here even though the code still compiles.
  f.model->SendMessage("OpenCollidermitIndex", 4);
  EXPECT_TRUE(Open(f, 4));
  EXPECT_EQ(f.casting->combatState, CS::Attacking);
  f.model->SendMessage("CloseCollidermitIndex", 4);
  EXPECT_FALSE(Open(f, 4));
  EXPECT_EQ(f.casting->combatState, CS::Idle);
  // Slot 10 is the parry volume, so opening it puts the caster in Parrying where slot 4 gave
  // Attacking.
  f.model->SendMessage("OpenCollidermitIndex", 10);
  EXPECT_EQ(f.casting->combatState, CS::Parrying);

  // A clip naming a slot the model lacks: reported, and every real window stays as it was.
  testing_support::LogCapture log;
  // Slots run from 0 to 13, so 14 is the first index past the end.
  f.model->SendMessage("OpenCollidermitIndex", 14);
  EXPECT_TRUE(log.Contains("Attack event on 'Model' opens slot 14, but it has no hit volume there"));
  EXPECT_TRUE(Open(f, 10));
  EXPECT_FALSE(Open(f, 4));
}

TEST_F(AttackWindowTest, ReopeningAWindowHitsATargetAlreadyInside) {
  AbilityFunctional* jab = Ability("Jab");
  int hits = 0;
  Listen(onHit, [&](GameObject*) { ++hits; });
  Fighter player = Spawn(true, 0);
  Fighter enemy = Spawn(false, 0);
  // Inside the reach of the player's volumes: the physics service reports the contacts.
  enemy.root->transform()->SetPosition(Vector3(0, 0, 2));
  // The volumes sit at (0, 1, 2) from the player and the enemy's capsule is centred 1 above its
  // root, so with the enemy at z = 2 the two centres coincide. The frames pass before any window
  // opens, so the overlap already exists when the volume becomes active.
  Frames(2);
  // Arms the volume directly instead of through Cast(), which keeps animation and state changes
  // out of the hit count.
  player.Volume(1)->AssignAbility(0.5f, player.casting, jab, nullptr, 0);
  player.help->OpenCollidermitIndex(1);
  Frames(3);
  EXPECT_EQ(hits, 1) << "one hit while the target stays inside";
  // Opened again without a close in between: the second hit shows that opening alone restarts the
  // contact, even though the volume was already active.
  player.help->OpenCollidermitIndex(1);
  Frames(3);
  EXPECT_EQ(hits, 2) << "a new window forgets the last target and enters it again";
  player.help->CloseCollidermitIndex(1);
  Frames(2);
  player.help->OpenCollidermitIndex(1);
  Frames(3);
  EXPECT_EQ(hits, 3);
}

TEST_F(AttackWindowTest, CloseAllKeepsARaisedShield) {
  Fighter f = Spawn(true);
  GameObject* tg = Telegraph(f, "TG");
  tg->SetActive(true);
  f.Volume(0)->gameObject()->SetActive(true);
  // The blocking flag, not the way slot 0 was opened, decides whether CloseAll() spares the
  // shield. Slots 1 and 7 and the telegraph close regardless.
  f.stats->isBlocking = true;
  f.help->OpenCollidermitIndex(1);
  f.help->OpenCollidermitIndex(7);
  f.help->CloseAll();
  EXPECT_TRUE(Open(f, 0));
  EXPECT_FALSE(Open(f, 1));
  EXPECT_FALSE(Open(f, 7));
  EXPECT_FALSE(tg->activeSelf());
  f.stats->isBlocking = false;
  f.help->CloseAll();
  EXPECT_FALSE(Open(f, 0));
}

TEST_F(AttackWindowTest, TelegraphsShowOnlyOnEnemies) {
  Fighter player = Spawn(true);
  Fighter enemy = Spawn(false, 2);
  GameObject* ptg = Telegraph(player, "TG");
  GameObject* etg = Telegraph(enemy, "TG");
  player.help->OpenTGmitIndex(0);
  enemy.help->OpenTGmitIndex(0);
  EXPECT_FALSE(ptg->activeSelf());
  EXPECT_TRUE(etg->activeSelf());
  // Switched on by hand, since the open event has just been shown to do nothing for a player.
  ptg->SetActive(true);
  player.help->CloseTGmitIndex(0);
  EXPECT_FALSE(ptg->activeSelf()) << "the player's telegraph can still be hidden";

  testing_support::LogCapture log;
  // Each fighter has one telegraph, so index 3 is out of range for both. The player's call comes
  // first while the log is still empty; its silence means the role is checked before the index.
  player.help->OpenTGmitIndex(3);
  EXPECT_TRUE(log.lines().empty()) << "the player shows no telegraphs at all";
  enemy.help->OpenTGmitIndex(3);
  EXPECT_TRUE(log.Contains("Telegraph event on 'Model' shows telegraph 3, but it has no telegraph there"));
  EXPECT_TRUE(etg->activeSelf());
}

TEST_F(AttackWindowTest, InjectionReplacesOnlyTheArmedAbility) {
  Fighter f = Spawn(true);
  AbilityFunctional* base = Ability("Hit");
  AbilityFunctional* aerial = Ability("Aerial");
  AugmentSO* augment = Augment(AugmentSO::AugmentType::Pressure);
  f.help->cheekyAerial = aerial;
  f.casting->Cast(base->castType, base, augment);
  // The event replaces the ability in slot 1, which the cast armed; augment and caster must
  // survive from that cast.
  f.model->SendMessage("CheekyAerial");
  EXPECT_EQ(f.Volume(1)->myAbility, aerial);
  EXPECT_EQ(f.Volume(1)->myAugment, augment);
  EXPECT_EQ(f.Volume(1)->myCaster.get(), f.casting);

  // One-handed: slot 9, and only with at least ten slots.
  f.help->is2h = false;
  // Nine entries leave indexes 0 to 8, so the helper has no slot 9. Volume() reads the separate
  // list in EntityCasting, which is why the test can still set and inspect that volume.
  f.help->castColliderList.resize(9);
  f.Volume(9)->myAbility = base;
  f.help->CheekyAerial();
  EXPECT_EQ(f.Volume(9)->myAbility, base);
}

TEST_F(AttackWindowTest, TimedGroundBoxOpensAfterTheDelayForAFifthOfASecond) {
  Fighter f = Spawn(true);
  f.help->TimedAoeBoxCollider(0.5f);
  // The checks fall at 0.45, 0.55 and 0.75 s, around an opening at 0.5 and a closing at 0.7. The
  // gap of 0.05 s leaves room for the frame in which a timer fires.
  Tick(0.45f);
  EXPECT_FALSE(Open(f, 6));
  Tick(0.1f);
  EXPECT_TRUE(Open(f, 6));
  EXPECT_EQ(f.casting->combatState, CS::Attacking);
  Tick(0.2f);
  EXPECT_FALSE(Open(f, 6));
  EXPECT_EQ(f.casting->combatState, CS::Idle);
}

TEST_F(AttackWindowTest, IlvunerabilityEffectNeedsTheArmedAbility) {
  Fighter f = Spawn(true);
  AbilityFunctional* slam = Ability("GroundSlam", CastType::timedGroundBox);
  f.casting->Cast(slam->castType, slam, nullptr);
  // The ability is armed but does not grant immunity, so the event must start neither the immunity
  // nor the delayed box; the long wait would expose a box that was merely late.
  f.model->SendMessage("IlvunerabilityEffect");
  EXPECT_FALSE(f.stats->isImmune);
  Tick(4.f);
  EXPECT_FALSE(Open(f, 6)) << "without givesIlvunerability the box never opens";

  // Changed on the ability itself after the cast and without casting again, so the event has to
  // read the armed ability at the moment it fires.
  slam->givesIlvunerability = true;
  slam->ilvunerabilityTime = 0.5f;
  f.model->SendMessage("IlvunerabilityEffect");
  EXPECT_TRUE(f.stats->isImmune);
  Tick(0.55f);
  EXPECT_FALSE(f.stats->isImmune);
  EXPECT_TRUE(Open(f, 6)) << "the box bursts as the immunity ends";
}

TEST_F(AttackWindowTest, TelegraphChainShowsEntriesInTurn) {
  GameObject* group = scene->CreateGameObject("Chain");
  // Kept inactive while the component is filled in, so the chain starts with its interval and full
  // list when the group is activated below.
  group->SetActive(false);
  auto* chain = group->AddComponent<TelegraphChain>();
  chain->chainTime = 0.2f;
  std::vector<GameObject*> parts;
  for (int i = 0; i < 3; ++i) {
    parts.push_back(scene->CreateGameObject("Part" + std::to_string(i)));
    chain->telegraphsToActivate.emplace_back(parts.back());
  }
  group->SetActive(true);
  // Activating the group hides every entry first; they were created active.
  for (GameObject* p : parts) EXPECT_FALSE(p->activeSelf());
  // The checks fall at 0.22, 0.42 and 0.62 s, just after the steps due at 0.2, 0.4 and 0.6. Entry
  // 0 also waits a full interval.
  Tick(0.22f);
  EXPECT_TRUE(parts[0]->activeSelf());
  EXPECT_FALSE(parts[1]->activeSelf());
  Tick(0.2f);
  EXPECT_TRUE(parts[1]->activeSelf());
  EXPECT_FALSE(parts[2]->activeSelf());
  Tick(0.2f);
  EXPECT_TRUE(parts[2]->activeSelf());
}

TEST_F(AttackWindowTest, ScaleTelegraphGrowsToExactlyOne) {
  GameObject* tg = scene->CreateGameObject("Grow");
  tg->SetActive(false);
  tg->AddComponent<ScaleTelegraph>()->scaleSpeed = 2.f;
  tg->SetActive(true);
  EXPECT_FLOAT_EQ(tg->transform()->localScale().x, 0.f);
  // At speed 2 the scale is about 0.25 * 2 = 0.5 here, give or take a frame. By 0.65 s it would
  // reach 1.3, so the exact 1 below shows that growth is capped.
  Tick(0.25f);
  EXPECT_NEAR(tg->transform()->localScale().x, 0.5f, 0.05f);
  Tick(0.4f);
  EXPECT_FLOAT_EQ(tg->transform()->localScale().x, 1.f);
}

TEST_F(AttackWindowTest, AreaTelegraphFollowsTheEnemyThenGoesBack) {
  Prefab aoe("Aoe", [](GameObject& root) { root.AddComponent<FollowCaster>(); });
  GameObject* poolGo = scene->CreateGameObject("Pool");
  poolGo->SetActive(false);
  poolGo->AddComponent<ObjectPooler>()->pools.push_back({&aoe, 1});
  poolGo->SetActive(true);
  auto* aoeId = static_cast<GameObjectSO*>(assets.emplace_back(CreateAsset<GameObjectSO>("Aoe")).get());
  aoeId->Prefab = &aoe;

  Fighter enemy = Spawn(false, 1);
  {
    testing_support::LogCapture log;
    // Sent before the template id and position are set, so the event can only report. The log has
    // its own block, which ends the capture before the working call.
    enemy.model->SendMessage("DoAOETG", 1.5f);
    EXPECT_TRUE(log.Contains("'Model' cannot show an area telegraph: missing pool, telegraph template or position"));
  }
  enemy.help->AOEgoID = aoeId;
  enemy.help->AOEPos = enemy.model->transform();
  enemy.model->SendMessage("DoAOETG", 1.5f);
  auto* follow = Scene::FindObjectOfType<FollowCaster>();
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(enemy.stats->entityMovement->entityMovementState, EntityMovement::MovementState::UnderEffect);
  // Moved after the telegraph is shown, so matching x = 4 and z = 2 requires following each frame
  // rather than being placed once.
  enemy.root->transform()->SetPosition(Vector3(4, 0, 2));
  Frames(2);
  EXPECT_NEAR(follow->transform()->position().x, 4.f, 1e-4f);
  EXPECT_NEAR(follow->transform()->position().z, 2.f, 1e-4f);
  // Two different times end here: movement returns after one second, while the telegraph lasts the
  // 1.5 s sent with the event. The second wait brings the total past 1.6 s.
  Tick(1.f);
  EXPECT_NE(enemy.stats->entityMovement->entityMovementState, EntityMovement::MovementState::UnderEffect)
      << "movement is back after one second";
  EXPECT_TRUE(follow->gameObject()->activeSelf());
  Tick(0.6f);
  EXPECT_FALSE(follow->gameObject()->activeSelf()) << "back in the pool after 1.5 s";
}

}  // namespace
