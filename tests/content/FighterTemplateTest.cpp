// The fighter template as shipped: everything the fighter code looks up by name
// is there, the hit volumes sit in slot order with shapes that fit their cast
// types, and one copy becomes the player while another becomes an enemy.
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "ai/AIAttackManager.h"
#include "ai/AIBasicMovement.h"
#include "ai/AIStats.h"
#include "assembly/EntityController.h"
#include "combat/AnimatorCastColliderHelp.h"
#include "combat/CastCollider.h"
#include "combat/EntityCasting.h"
#include "combat/GrabCastCollider.h"
#include "combat/ParryCastCollider.h"
#include "combat/RangedCastCollider.h"
#include "combat/ShieldCastCollider.h"
#include "core/AirCollisionDetector.h"
#include "core/AirStateHooks.h"
#include "core/EntityAirThrowability.h"
#include "core/EntityBase.h"
#include "core/EntityMovement.h"
#include "core/EntityStats.h"
#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "player/PlayerEnemyManager.h"
#include "player/PlayerMovement.h"
#include "player/PlayerStats.h"
#include "services/ObjectPooler.h"

using namespace engine;
using content_test::FindDescendant;

namespace {

class FighterTemplateTest : public content_test::ContentTest {
 protected:
  // Null when the fighter has no such child, so callers assert the result before using it.
  Transform* Model(GameObject* go) { return FindDescendant(go->transform(), "Model"); }
};

TEST_F(FighterTemplateTest, CarriesEveryBonePartPieceAndVisualTheCodeLooksUp) {
  EXPECT_EQ(loadProblems, 0);
  GameObject* go = PlaceFighter(true);
  ASSERT_NE(go, nullptr);
  Transform* model = Model(go);
  ASSERT_NE(model, nullptr);

  // Searched from the fighter's root and not from the model, because HeightController sits above
  // the model and carries it.
  for (const char* name : {"Hips", "Head", "Elbow_R", "Elbow_L", "Hand_L", "LowerLeg_R", "LowerLeg_L", "Ball_R",
                           "Ball_L", "OnHitPos", "EnemyDetector", "AirCollisionDetector", "HeightController"})
    EXPECT_NE(FindDescendant(go->transform(), name), nullptr) << name;

  // The body parts are the model's direct children, each following the bone it is cut at.
  struct Part {
    // The skinned part on the living body, the loose piece that stands in for it after a gore
    // death, and the bone the part must hang from.
    const char *mesh, *piece, *bone;
  };
  const Part parts[] = {{"Headus", "SHeadus", "Head"},           {"BottomHalfus", "SBottomHalfus", "Hips"},
                        {"HandCut_R", "SHandCut_R", "Elbow_R"},  {"HandCut_L", "SHandCut_L", "Elbow_L"},
                        {"LegCut_R", "SLegCut_R", "LowerLeg_R"}, {"LegCut_L", "SLegCut_L", "LowerLeg_L"}};
  // Looks one level down only, unlike FindDescendant, so a part that has moved deeper into the
  // hierarchy counts as missing.
  auto directChild = [&](const std::string& name) -> Transform* {
    for (int i = 0; i < model->childCount(); ++i)
      if (model->GetChild(i)->gameObject()->name == name) return model->GetChild(i);
    return nullptr;
  };
  ASSERT_NE(directChild("Base"), nullptr);
  auto* base = directChild("Base")->gameObject()->GetComponent<SkinnedMeshRenderer>();
  ASSERT_NE(base, nullptr);
  ASSERT_NE(base->rootBone.get(), nullptr);
  for (const Part& p : parts) {
    Transform* part = directChild(p.mesh);
    ASSERT_NE(part, nullptr) << p.mesh;
    auto* skin = part->gameObject()->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr) << p.mesh;
    ASSERT_NE(skin->rootBone.get(), nullptr) << p.mesh;
    EXPECT_EQ(skin->rootBone->gameObject()->name, p.bone) << p.mesh;

    // Found although it is hidden, because FindDescendant also visits inactive objects.
    Transform* piece = FindDescendant(model, p.piece);
    ASSERT_NE(piece, nullptr) << p.piece;
    EXPECT_EQ(piece->gameObject()->tag, "NoTouch") << p.piece;
    EXPECT_FALSE(piece->gameObject()->activeSelf()) << p.piece << " stays hidden until a death with gore";
    EXPECT_NE(piece->gameObject()->GetComponent<Rigidbody>(), nullptr) << p.piece;
    auto* capsule = piece->gameObject()->GetComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr) << p.piece;
    // Exact capsule sizes are fixed only for the two arm pieces; for the others it is enough that
    // a capsule and a body exist.
    if (std::string(p.piece).starts_with("SHandCut")) {
      EXPECT_FLOAT_EQ(capsule->radius, 0.05f);
      EXPECT_FLOAT_EQ(capsule->height, 0.5f);
      EXPECT_EQ(capsule->direction, 0);
    }
  }

  for (const char* v :
       {"MagneticVisual", "ElectricityVisual", "RadioactiveVisual", "PressureVisual", "DodgeVisual", "UpperCutVisual",
        "LCVisual", "GCVisual", "CCVisual", "RangedVisual_I", "RangedVisual_II", "RangedVisual_III", "BuffVisual",
        "ImmunityVisual", "GroundSlamVisual", "JumpSlamVisual", "LongLineCastVisual"}) {
    Transform* t = FindDescendant(model, v);
    ASSERT_NE(t, nullptr) << v;
    // The fixture's loadout holds the light chain and the uppercut, without augments.
    const bool inLoadout = std::string(v) == "UpperCutVisual";
    // Of the two abilities in the loadout, only UpperCut has a visual in this list, so that one
    // must be on and the rest off. A visual that is on without its ability would show an effect
    // the fighter does not own.
    EXPECT_EQ(t->gameObject()->activeSelf(), inLoadout) << v << " follows the loadout";
  }

  // The rim flash needs both properties on every skinned part's material.
  int skinned = 0;
  // Passing true includes inactive objects, so hidden skinned parts are checked as well.
  for (SkinnedMeshRenderer* r : go->GetComponentsInChildren<SkinnedMeshRenderer>(true)) {
    ++skinned;
    ASSERT_NE(r->sharedMaterial(), nullptr) << r->gameObject()->name;
    EXPECT_TRUE(r->sharedMaterial()->HasColor("_RimColor")) << r->gameObject()->name;
    EXPECT_TRUE(r->sharedMaterial()->HasFloat("_RimPower")) << r->gameObject()->name;
  }
  // Base and the six body parts make seven. The lower bound also keeps the loop above from passing
  // because it found nothing.
  EXPECT_GE(skinned, 7);
}

TEST_F(FighterTemplateTest, HitVolumesSitInSlotOrderShapedForTheirCastTypes) {
  GameObject* go = PlaceFighter(false);
  ASSERT_NE(go, nullptr);
  auto* casting = go->GetComponent<game::EntityCasting>();
  auto* help = go->GetComponentInChildren<game::AnimatorCastColliderHelp>(true);
  ASSERT_NE(casting, nullptr);
  ASSERT_NE(help, nullptr);
  // Fatal on purpose: the loops and slot numbers below index both lists up to 13.
  ASSERT_EQ(casting->castColliders.size(), 14u);
  ASSERT_EQ(help->castColliderList.size(), 14u);
  for (size_t i = 0; i < 14; ++i) {
    ASSERT_NE(casting->castColliders[i].get(), nullptr) << i;
    // A cast arms its volume through the first list, and the clip's events open one by index
    // through the second. If the two differed at some slot, a clip would open a volume that its
    // ability never armed.
    EXPECT_EQ(casting->castColliders[i].get(), help->castColliderList[i].get()) << "slot " << i;
    // Each slot is its own volume.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(casting->castColliders[i].get(), casting->castColliders[j].get());
    auto* col = casting->castColliders[i]->gameObject()->GetComponent<Collider>();
    ASSERT_NE(col, nullptr) << i;
    // Triggers report overlaps without pushing bodies apart, so an open volume can touch a target
    // without shoving it.
    EXPECT_TRUE(col->isTrigger) << i;
  }
  // These three slots need their own behaviour and not just a shape, and the fixed order puts
  // block at 0, parry at 10 and grab at 13.
  EXPECT_NE(dynamic_cast<game::ShieldCastCollider*>(casting->castColliders[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<game::ParryCastCollider*>(casting->castColliders[10].get()), nullptr);
  EXPECT_NE(dynamic_cast<game::GrabCastCollider*>(casting->castColliders[13].get()), nullptr);
  // The timed ground box is driven through its own pointer, as its clips burst it instead of
  // opening a slot by index. It must still be the volume in slot 6, the one a cast arms.
  EXPECT_EQ(help->timedGroundBoxCollider.get(), casting->castColliders[6].get());
  EXPECT_GE(casting->orbSpawnPoses.size(), 5u) << "the largest volley throws five";

  // Reach in the fighter's space (it faces +z): box half extents and centre of each slot.
  auto box = [&](int slot) {
    Transform* t = casting->castColliders[size_t(slot)]->transform();
    auto* b = t->gameObject()->GetComponent<BoxCollider>();
    // Not an ASSERT, since those return without a value and this lambda must return one. A missing
    // box gives a size of zero, so the size comparisons fail with a message instead of crashing.
    EXPECT_NE(b, nullptr) << slot;
    return std::make_pair(t->localPosition(), b ? b->size : Vector3(0));
  };
  // Fronts stand ahead; lines are long and narrow, the long line the longest.
  for (int slot : {1, 2, 3, 8, 9, 11, 12, 13}) EXPECT_GT(box(slot).first.z, 0.3f) << slot;
  // A line must be more than 2.5 times as deep as it is wide: one 0.4 wide has to reach further
  // than 1.0.
  for (int slot : {2, 3, 8, 11}) EXPECT_GT(box(slot).second.z, 2.5f * box(slot).second.x) << slot;
  EXPECT_GT(box(3).second.z, box(8).second.z);
  EXPECT_GT(box(8).second.z, box(2).second.z);
  EXPECT_GT(box(12).second.x, box(1).second.x) << "the wide box is wider";
  // Compared by floor area, so the small box may be longer on one side as long as it covers less
  // ground.
  EXPECT_LT(box(9).second.x * box(9).second.z, box(1).second.x * box(1).second.z) << "the small box is smaller";
  // Ground boxes sit on the floor around the feet, the large one the largest.
  for (int slot : {5, 6, 7}) {
    auto [pos, size] = box(slot);
    EXPECT_LT(pos.y, size.y) << slot;
    // size is the full extent, so half of it reaches from the centre to a face. A box 3 deep may
    // have its centre up to 1.5 ahead of or behind the fighter and still cover the feet.
    EXPECT_LT(std::abs(pos.z), size.z / 2) << slot << " surrounds the caster";
  }
  EXPECT_GT(box(7).second.x, box(5).second.x);

  // The block volume carries three charge indicators.
  Transform* block = casting->castColliders[0]->transform();
  int indicators = 0;
  // Only direct children count, found by the start of their name, so numbered copies match too.
  for (int i = 0; i < block->childCount(); ++i)
    indicators += block->GetChild(i)->gameObject()->name.starts_with("ChargeIndicator") ? 1 : 0;
  EXPECT_EQ(indicators, 3);
  auto* shield = static_cast<game::ShieldCastCollider*>(casting->castColliders[0].get());
  // The list the shield works from must hold as many entries as there are indicator children, and
  // each entry must be a child of this same volume.
  ASSERT_EQ(shield->shieldHitIndicators.size(), 3u);
  for (const auto& indicator : shield->shieldHitIndicators) {
    ASSERT_NE(indicator.get(), nullptr);
    EXPECT_EQ(indicator->transform()->parent(), block);
  }
  for (const auto& tg : help->TGList) EXPECT_NE(tg.get(), nullptr);
}

TEST_F(FighterTemplateTest, BecomesThePlayerOrAnEnemy) {
  // Created before the fighters, so a warning given while they wake is caught by the check at the
  // end of the test.
  testing_support::LogCapture log;
  // Both come from one template. PlaceFighter sets the role for each copy and puts the template's
  // own back afterwards, so the player placed first does not affect the enemy.
  GameObject* player = PlaceFighter(true, Vector3(-3, 0, 0));
  GameObject* enemy = PlaceFighter(false, Vector3(3, 0, 0));
  ASSERT_NE(player, nullptr);
  ASSERT_NE(enemy, nullptr);
  Frames(2);

  EXPECT_EQ(player->tag, "Player");
  EXPECT_NE(player->GetComponent<game::PlayerStats>(), nullptr);
  EXPECT_NE(player->GetComponent<game::PlayerMovement>(), nullptr);
  // The other role's components must be gone and not merely switched off, because lookups by a
  // shared base type would otherwise find two stats or two movers on one fighter.
  EXPECT_EQ(player->GetComponent<game::AIStats>(), nullptr);
  EXPECT_EQ(player->GetComponent<game::AIBasicMovement>(), nullptr);
  EXPECT_EQ(player->GetComponent<NavMeshAgent>(), nullptr);
  EXPECT_TRUE(FindDescendant(player->transform(), "EnemyDetector")->gameObject()->activeSelf());

  EXPECT_EQ(enemy->tag, "Enemy");
  EXPECT_NE(enemy->GetComponent<game::AIStats>(), nullptr);
  EXPECT_NE(enemy->GetComponent<game::AIBasicMovement>(), nullptr);
  EXPECT_NE(enemy->GetComponent<NavMeshAgent>(), nullptr);
  EXPECT_NE(enemy->GetComponent<game::AIAttackManager>(), nullptr);
  EXPECT_EQ(enemy->GetComponent<game::PlayerStats>(), nullptr);
  // The detector stays in the hierarchy for both roles, but only the player has it switched on.
  EXPECT_FALSE(FindDescendant(enemy->transform(), "EnemyDetector")->gameObject()->activeSelf());

  for (GameObject* go : {player, enemy}) {
    EXPECT_TRUE(go->GetComponent<game::EntityCasting>()->enabled());
    auto* anim = go->GetComponentInChildren<Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->GetCurrentStateName(), "SimpleLocomotion");
    // The block volume woke once to fill its charges and hid again.
    EXPECT_FALSE(go->GetComponent<game::EntityCasting>()->castColliders[0]->gameObject()->activeSelf());
  }
  // The message is evaluated only when the check fails, and then there is at least one line, so
  // front() is never called on an empty list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// Enemies that back away come from their own template: the same fighter with the
// fleeing mover in place of the chasing one, so the decision loop drives it too.
TEST_F(FighterTemplateTest, FleeingTemplateSwapsOnlyTheMover) {
  testing_support::LogCapture log;
  Prefab* flee = db->FindPrefab("prefabs/fighter_flee");
  ASSERT_NE(flee, nullptr);
  GameObject* enemy = PlaceFighter(false, Vector3(3, 0, 0), flee);
  GameObject* player = PlaceFighter(true, Vector3(-3, 0, 0), flee);
  ASSERT_NE(enemy, nullptr);
  ASSERT_NE(player, nullptr);
  Frames(2);

  // Asking for the base type finds chasing and fleeing movers alike, so exactly one result means
  // the chasing mover is not there beside the fleeing one.
  auto movers = enemy->GetComponents<game::AIBasicMovement>();
  ASSERT_EQ(movers.size(), 1u);
  auto* mover = dynamic_cast<game::AIFleeMovement*>(movers[0]);
  ASSERT_NE(mover, nullptr) << "the enemy chases instead of fleeing";
  EXPECT_TRUE(mover->enabled());
  EXPECT_FLOAT_EQ(mover->aiDistanceFlee, 5.f);
  // The attack manager holds its mover by the base type. If this link pointed elsewhere, its
  // decisions would never reach the fleeing mover.
  EXPECT_EQ(enemy->GetComponent<game::AIAttackManager>()->enemyMovement.get(), mover);
  EXPECT_NE(enemy->GetComponent<NavMeshAgent>(), nullptr);

  EXPECT_EQ(player->tag, "Player");
  // The fleeing mover is removed for the player through its base type, so this template needs no
  // role handling of its own.
  EXPECT_EQ(player->GetComponent<game::AIBasicMovement>(), nullptr);
  EXPECT_NE(player->GetComponent<game::PlayerMovement>(), nullptr);
  // Everything else is the one fighter: same children, same hit volumes.
  EXPECT_EQ(enemy->transform()->childCount(), fighter->root()->transform()->childCount());
  EXPECT_EQ(enemy->GetComponent<game::EntityCasting>()->castColliders.size(), 14u);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// The raised shield drops when its fighter casts anything else, not when another fighter does.
TEST_F(FighterTemplateTest, AnotherCastDropsTheRaisedShield) {
  testing_support::LogCapture log;
  GameObject* a = PlaceFighter(true, Vector3(-3, 0, 0));
  GameObject* b = PlaceFighter(false, Vector3(3, 0, 0));
  auto block = CreateAsset<game::AbilityFunctional>("Block");
  block->name = "Block";
  block->animStateName = "Block_Hold";
  block->castType = game::CastType::block;
  auto* castA = a->GetComponent<game::EntityCasting>();
  auto* castB = b->GetComponent<game::EntityCasting>();
  // Both fighters raise their shields with the very same ability object. The ability alone
  // therefore cannot tell whose cast follows, and the drop has to depend on which fighter is
  // casting.
  castA->Cast(game::CastType::block, block.get(), nullptr);
  castB->Cast(game::CastType::block, block.get(), nullptr);
  Frames(2);
  ASSERT_TRUE(a->GetComponent<game::EntityStats>()->isBlocking);
  ASSERT_TRUE(b->GetComponent<game::EntityStats>()->isBlocking);

  // abilities[0] is the fixture's DefaultMelee, a frontalBox cast and so anything but a block.
  castA->Cast(game::CastType::frontalBox, abilities[0].get(), nullptr);
  Frames(1);
  EXPECT_FALSE(a->GetComponent<game::EntityStats>()->isBlocking);
  // The flag and the volume must drop together; a volume left on would keep a shield up for a
  // fighter that no longer blocks.
  EXPECT_FALSE(castA->castColliders[0]->gameObject()->activeSelf());
  EXPECT_TRUE(b->GetComponent<game::EntityStats>()->isBlocking) << "the other fighter keeps its shield";
  EXPECT_TRUE(castB->castColliders[0]->gameObject()->activeSelf());
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// A launch through the real template: the height controller lifts the body, the
// in-air state holds the mover, the fall ends in the get-up and the fighter walks again.
TEST_F(FighterTemplateTest, ALaunchLiftsTheBodyAndTheGetUpHandsItBack) {
  testing_support::LogCapture log;
  GameObject* go = PlaceFighter(true);
  ASSERT_NE(go, nullptr);
  auto* air = go->GetComponent<game::EntityAirThrowability>();
  ASSERT_NE(air, nullptr);
  ASSERT_NE(air->heightController.get(), nullptr);
  // Moving this transform raises the model while the fighter's root can stay on the ground.
  EXPECT_NE(FindDescendant(air->heightController.get(), "Model"), nullptr) << "it carries the visible body";
  EXPECT_NE(
      FindDescendant(go->transform(), "AirCollisionDetector")->gameObject()->GetComponent<game::AirCollisionDetector>(),
      nullptr);
  EXPECT_NE(FindDescendant(go->transform(), "EnemyDetector")->gameObject()->GetComponent<game::PlayerEnemyManager>(),
            nullptr);
  auto* anim = go->GetComponentInChildren<Animator>();
  auto* mover = go->GetComponent<game::EntityMovement>();

  // A launch needs no thrower, so null is passed here. World gravity is zero in this fixture, so
  // the rise and the fall both come from the launch code.
  go->GetComponent<game::EntityStats>()->DoAirLaunch(nullptr);
  Tick(0.3f);
  EXPECT_GT(air->heightController->localPosition().y, 0.8f);
  // Compared by its start because the reaction alternates with a twin, InAir_Alt.
  EXPECT_TRUE(anim->GetCurrentStateName().starts_with("InAir")) << anim->GetCurrentStateName();
  EXPECT_EQ(mover->entityMovementState, game::EntityMovement::MovementState::UnderEffect) << "held by the in-air hook";
  // Now 1.1 s after the launch: the fighter is down and the height is back within a thousandth of
  // zero, so launches do not add up to a lasting offset.
  Tick(0.8f);
  EXPECT_FALSE(air->inAir) << "landed";
  EXPECT_NEAR(air->heightController->localPosition().y, 0.f, 1e-3f);
  // Leaves time for the get-up and the state after it, whose hooks hold the mover and let it go
  // again.
  Tick(1.5f);
  EXPECT_EQ(anim->GetCurrentStateName(), "SimpleLocomotion");
  EXPECT_NE(mover->entityMovementState, game::EntityMovement::MovementState::UnderEffect)
      << "released after the get-up";
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// A light attack through the facade: the real clip's events open slot 1 at its
// strike frame and close it in the recovery, then the fighter is back in locomotion.
TEST_F(FighterTemplateTest, AStrikeFrameOpensTheArmedSlotAndTheClipHandsBack) {
  testing_support::LogCapture log;
  GameObject* go = PlaceFighter(true);
  ASSERT_NE(go, nullptr);
  auto* anim = go->GetComponentInChildren<Animator>();
  auto* casting = go->GetComponent<game::EntityCasting>();
  // Slot 1 is the frontal box, which the light chain arms.
  GameObject* volume = casting->castColliders[1]->gameObject();
  go->GetComponent<game::EntityBase>()->PlayLightMeleeAttack();
  ASSERT_EQ(anim->GetCurrentStateName(), "Melee_1");

  const AnimationClip* clip = Controller()->FindState(0, "Melee_1")->motions[0].clip;
  // -1 stands for an event that was not found, so a clip without an opening fails the first
  // assertion and one without a closing the second. With several windows in a clip, the last times
  // are kept.
  float open = -1, close = -1;
  for (const AnimationEvent& e : clip->events) {
    if (e.functionName == "OpenCollidermitIndex") open = e.time;
    if (e.functionName == "CloseCollidermitIndex") close = e.time;
  }
  ASSERT_GT(open, 0.05f) << "a wind-up comes before the strike";
  ASSERT_GT(close, open);
  // The three steps stop one thirtieth of a second before the opening, midway through the window,
  // and one thirtieth after the closing. With an opening at 0.2 and a closing at 0.4 they end at
  // about 0.167, 0.3 and 0.433, so no check falls on the event's own frame.
  Tick(open - 1.f / 30.f);
  EXPECT_FALSE(volume->activeSelf()) << "still winding up";
  Tick((open + close) / 2 - open + 1.f / 30.f);
  EXPECT_TRUE(volume->activeSelf()) << "the strike opened slot 1";
  EXPECT_EQ(casting->combatState, game::EntityCasting::CombatStates::Attacking);
  Tick(close - (open + close) / 2 + 1.f / 30.f);
  EXPECT_FALSE(volume->activeSelf()) << "the recovery closed it";
  // More than a whole clip beyond the closing, so the blend back to locomotion has ended as well.
  Tick(clip->length + 0.2f);
  EXPECT_EQ(anim->GetCurrentStateName(), "SimpleLocomotion");
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// The third volley's clip throws five projectiles from the pool, one from each
// spawn point and each along its own direction.
TEST_F(FighterTemplateTest, AVolleyThrowsFromEverySpawnPoint) {
  testing_support::LogCapture log;
  GameObject* poolGo = scene->CreateGameObject("Pool");
  // Kept inactive while its list is filled, so the pool wakes with the orb prefab already in it.
  poolGo->SetActive(false);
  auto* pool = poolGo->AddComponent<game::ObjectPooler>();
  pool->pools.push_back({db->FindPrefab("prefabs/fighter_orb"), 8});
  poolGo->SetActive(true);

  GameObject* go = PlaceFighter(false);
  ASSERT_NE(go, nullptr);
  auto ranged = CreateAsset<game::AbilityFunctional>("Ranged3");
  ranged->name = ranged->animStateName = "Ranged3";
  ranged->castType = game::CastType::ranged;
  ranged->hits = 1;
  // The cast only starts the clip; the orbs are thrown later, by an event in that clip. Hence the
  // check for none right after it.
  go->GetComponent<game::EntityCasting>()->Cast(game::CastType::ranged, ranged.get(), nullptr);
  EXPECT_EQ(go->GetComponentInChildren<Animator>()->GetCurrentStateName(), "Ranged3");
  EXPECT_TRUE(Scene::FindObjectsOfType<game::RangedCastCollider>().empty()) << "nothing leaves before the release";
  Tick(0.6f);
  std::vector<game::RangedCastCollider*> orbs = Scene::FindObjectsOfType<game::RangedCastCollider>();
  // Fatal, so the pairs below are compared only for a full volley.
  ASSERT_EQ(orbs.size(), 5u);
  for (size_t i = 0; i < orbs.size(); ++i) {
    Vector3 v = orbs[i]->GetComponent<Rigidbody>()->velocity();
    // The fighter is placed without rotation and faces +z, so forward means a positive z.
    EXPECT_GT(v.z, 0.5f) << "thrown forward";
    // Compares each orb with those before it, ten pairs for five orbs. Two orbs thrown along the
    // same direction at the same speed would differ by about zero and fail.
    for (size_t j = 0; j < i; ++j) {
      Vector3 w = orbs[j]->GetComponent<Rigidbody>()->velocity();
      EXPECT_GT(glm::length(v - w), 0.1f) << "each along its own spawn point";
    }
  }
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

}  // namespace
