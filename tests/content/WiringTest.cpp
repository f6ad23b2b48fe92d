// The shipped template and scenes carry every channel, listener, pool key and ability
// that the fighter code looks up: an empty one is a behaviour that silently never
// happens in the game (a hit that feeds nothing, a death nobody hears).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ContentFixture.h"
#include "combat/AnimatorCastColliderHelp.h"
#include "combat/CastCollider.h"
#include "combat/EntityCasting.h"
#include "combat/ParryCastCollider.h"
#include "combat/ShieldCastCollider.h"
#include "core/AbilityData.h"
#include "core/EntityActionHolder.h"
#include "core/EntityActionManager.h"
#include "core/EntityBase.h"
#include "core/EntityStats.h"
#include "core/GameEvent.h"
#include "core/GameEventListener.h"
#include "core/GameStateManager.h"
#include "core/VariableAssets.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/core/Prefab.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Field.h"
#include "platform/reflect/Json.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneManager.h"
#include "player/PlayerEnemyManager.h"
#include "player/PlayerMovement.h"
#include "player/PlayerTargetManager.h"
#include "services/ObjectPooler.h"

using namespace engine;

namespace content_test {
namespace {

// References that may stay empty, each for a reason of the game's own.
struct Optional {
  const TypeInfo& type;
  const char* field;
};
const std::vector<Optional>& OptionalReferences() {
  static const std::vector<Optional> list = {
      {TypeOf<game::CastCollider>(), "myAbility"},                 // armed by each cast
      {TypeOf<game::ShieldCastCollider>(), "OnHit"},               // a block lands no damaging hit
      {TypeOf<game::EntityCasting>(), "myAbilitySO"},              // the cast in progress
      {TypeOf<game::EntityCasting>(), "lineCastAbility"},          // a character's own line cast, when it has one
      {TypeOf<game::AnimatorCastColliderHelp>(), "cheekyShield"},  // read by nothing
      {TypeOf<game::AnimatorCastColliderHelp>(), "AOEgoID"},       // no clip spawns an area telegraph
      {*FindType("ChipPickupable"), "_ability"},                   // a chip carries one of ability, augment, passive
      {*FindType("AbilityHolderUI"), "myAbility"},                 // set on each list item the loadout screen makes
  };
  return list;
}

bool MayBeEmpty(const TypeInfo& owner, const std::string& field) {
  for (const Optional& o : OptionalReferences())
    if (owner.IsA(o.type) && field == o.field) return true;
  return false;
}

/// What a reference of this asset type is to the game, or null when it is none we check.
const char* Kind(const TypeInfo& target) {
  if (target.IsA(TypeOf<game::GameEvent>()) || target.IsA(TypeOf<game::GameObjectEvent>())) return "channel";
  if (target.IsA(TypeOf<game::GameObjectSO>())) return "pool key";
  if (target.IsA(TypeOf<game::ActionSO>())) return "ability";
  return nullptr;
}

std::string PathOf(GameObject* go, const std::string& top) {
  std::string path = go->name;
  for (Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name + "/" + path;
  return top + ":" + path;
}

/// Walks every object under `root`; reports empty references, listeners that hear or
/// call nothing, and pool keys whose template has no pool (when `pools` is given).
class WiringCheck {
 public:
  std::vector<std::string> faults;
  const std::set<const Prefab*>* pools = nullptr;

  void Walk(const std::vector<GameObject*>& objects, const std::string& top) {
    for (GameObject* go : objects)
      for (const auto& c : go->components()) CheckComponent(*c, PathOf(go, top));
  }

 private:
  void CheckComponent(Component& c, const std::string& where) {
    const TypeInfo& type = c.GetTypeInfo();
    const std::string at = where + " " + type.name + ".";
    for (const Field* f : AllFields(type)) {
      void* value = f->Address(f->OwnerOf(c));
      if (f->codec->kind == FieldKind::AssetRef) {
        CheckRef(static_cast<const AssetRefCodec&>(*f->codec), value, type, f->name, at + f->name);
      } else if (f->codec->kind == FieldKind::List) {
        auto& list = static_cast<const ListCodec&>(*f->codec);
        if (list.element.kind != FieldKind::AssetRef) continue;
        for (size_t i = 0; i < list.Size(value); ++i)
          CheckRef(static_cast<const AssetRefCodec&>(list.element), list.At(value, i), type, f->name,
                   at + f->name + "[" + std::to_string(i) + "]");
      }
    }
    if (auto* l = dynamic_cast<game::GameEventListener*>(&c)) CheckListener(l->Event, l->Response.persistentCalls, at);
    if (auto* l = dynamic_cast<game::GameObjectEventListener*>(&c))
      CheckListener(l->Event, l->Response.persistentCalls, at);
  }

  void CheckListener(const Object* channel, const std::vector<PersistentCall>& calls, const std::string& at) {
    if (!channel) faults.push_back(at + "Event is empty: the listener hears nothing");
    if (calls.empty()) faults.push_back(at + "Response is empty: the listener does nothing");
    for (const PersistentCall& call : calls)
      if (!call.target) faults.push_back(at + "Response calls " + call.method + " on nothing");
  }

  void CheckRef(const AssetRefCodec& codec, const void* value, const TypeInfo& owner, const std::string& field,
                const std::string& at) {
    const char* kind = Kind(codec.target());
    if (!kind) return;
    Object* asset = codec.Get(value);
    if (!asset) {
      if (!MayBeEmpty(owner, field)) faults.push_back(at + ": no " + std::string(kind));
      return;
    }
    auto* key = dynamic_cast<game::GameObjectSO*>(asset);
    if (!key) return;
    if (!key->Prefab)
      faults.push_back(at + ": pool key " + key->name + " names no template");
    else if (pools && !pools->count(key->Prefab))
      faults.push_back(at + ": no pool for " + key->Prefab->name() + " (key " + key->name + ")");
  }
};

std::vector<GameObject*> Hierarchy(GameObject* root) {
  std::vector<GameObject*> out{root};
  for (size_t i = 0; i < out.size(); ++i)
    for (int c = 0; c < out[i]->transform()->childCount(); ++c)
      out.push_back(out[i]->transform()->GetChild(c)->gameObject());
  return out;
}

std::string Lines(const std::vector<std::string>& faults) {
  std::string s;
  for (const auto& f : faults) s += "\n  " + f;
  return s;
}

using WiringTest = ContentTest;

TEST_F(WiringTest, TheFighterTemplatesLeaveNothingTheCodeLooksUpEmpty) {
  ASSERT_EQ(loadProblems, 0);
  for (const char* id : {"prefabs/fighter", "prefabs/fighter_flee"}) {
    Prefab* prefab = db->FindPrefab(id);
    ASSERT_TRUE(prefab) << id;
    WiringCheck check;
    check.Walk(Hierarchy(prefab->root()), id);
    EXPECT_TRUE(check.faults.empty()) << id << Lines(check.faults);
  }
}

// Each scene with what its pools hand out (the arena's enemies come from the pool):
// every key the objects name has its pool in that scene.
TEST_F(WiringTest, EveryShippedSceneWiresItsFightersAndPoolsWhatTheyName) {
  ASSERT_EQ(loadProblems, 0);
  for (const char* name : {"sandbox", "arena", "tutorial", "menu"}) {
    const std::string file = db->PathOf(std::string("scenes/") + name).string();
    JsonContext ctx;
    auto doc = ReadJsonFile(file, ctx);
    ASSERT_TRUE(doc) << file;
    BuiltScene built = BuildScene(*doc, *db, file, name);
    EXPECT_EQ(built.problems, 0) << name;
    std::set<const Prefab*> pools;
    std::vector<GameObject*> objects = built.scene->AllObjects();
    for (GameObject* go : objects)
      if (auto* pooler = go->GetComponent<game::ObjectPooler>())
        for (const auto& pool : pooler->pools) pools.insert(pool.prefab);
    WiringCheck check;
    check.pools = &pools;
    check.Walk(objects, name);
    for (const Prefab* pooled : pools)
      if (pooled) check.Walk(Hierarchy(pooled->root()), std::string(name) + " pool " + pooled->name());
    EXPECT_TRUE(check.faults.empty()) << name << Lines(check.faults);
  }
}

// The shipped template driven as the game drives it: what the wiring makes happen.
class ShippedFighterTest : public ContentTest {
 protected:
  Collider* Body(GameObject* go) { return go->GetComponent<Collider>(); }
  /// Opens slot `slot` of `attacker` (armed by a cast) and lands it on `target`.
  void Land(GameObject* attacker, int slot, GameObject* target) {
    auto* casting = attacker->GetComponent<game::EntityCasting>();
    casting->animatorCastColliderHelp->OpenCollidermitIndex(slot);
    casting->castColliders[size_t(slot)]->OnTriggerEnter(Body(target));
  }
};

TEST_F(ShippedFighterTest, APlayersHitTargetsTheStruckEnemyAndStopsTime) {
  GameObject* player = PlaceFighter(true);
  GameObject* enemy = PlaceFighter(false, Vector3(0, 0, 1));
  auto* target = player->GetComponent<game::PlayerTargetManager>();
  ASSERT_EQ(target->myTargetEnemy.get(), nullptr);
  auto* struck = enemy->GetComponent<game::EntityStats>();
  const int before = struck->health + struck->shield;
  player->GetComponent<game::EntityCasting>()->Cast(game::CastType::frontalBox, abilities[0].get(), nullptr);
  Land(player, 1, enemy);
  ASSERT_LT(struck->health + struck->shield, before) << "the blow landed";
  EXPECT_EQ(target->myTargetEnemy.get(), enemy) << "targeting adopted the struck enemy";
  EXPECT_EQ(Time::timeScale, 0.f) << "the hit-stop heard the hit";
  Tick(0.5f);
  EXPECT_EQ(Time::timeScale, 1.f);
}

TEST_F(ShippedFighterTest, AnEnemysDeathDropsItFromTheAutoAimList) {
  GameObject* player = PlaceFighter(true);
  GameObject* dead = PlaceFighter(false, Vector3(0, 0, 2));
  GameObject* alive = PlaceFighter(false, Vector3(0, 0, 5));
  auto* detector = player->GetComponentInChildren<game::PlayerEnemyManager>();
  for (GameObject* e : {dead, alive}) detector->OnTriggerEnter(Body(e));
  ASSERT_EQ(detector->EnemiesAround.size(), 2u);
  dead->GetComponent<game::EntityStats>()->DealHealthDamage(100);
  Frames(2);
  ASSERT_FALSE(dead->GetComponent<game::EntityStats>()->isAlive);
  ASSERT_EQ(detector->EnemiesAround.size(), 1u);
  EXPECT_EQ(detector->EnemiesAround[0].get(), alive);
  EXPECT_EQ(detector->GetClosestEnemy(), alive) << "the next cast turns to the living enemy, not the corpse";
}

TEST_F(ShippedFighterTest, ASuccessfulParryArmsTheCounterAttack) {
  GameObject* player = PlaceFighter(true);
  GameObject* enemy = PlaceFighter(false, Vector3(0, 0, 1));
  auto parry = CreateAsset<game::AbilityFunctional>("Parry");
  parry->name = "Parry";
  parry->animStateName = "Parry";
  parry->castType = game::CastType::parry;
  auto* casting = player->GetComponent<game::EntityCasting>();
  casting->Cast(game::CastType::parry, parry.get(), nullptr);
  // The enemy is caught winding up a swing.
  enemy->GetComponent<game::EntityCasting>()->Cast(game::CastType::frontalBox, abilities[0].get(), nullptr);
  Frames(1);
  Land(player, 10, enemy);
  game::AbilitySO* counter = casting->castColliders[1]->myAbility;
  ASSERT_NE(counter, nullptr) << "the parry re-armed slot 1 with nothing";
  EXPECT_EQ(counter, db->Get<game::AbilitySO>("abilities/parry_counter"));
}

// The shipped Duelist answers a blow in reach with its parry: the parry itself is harmless, the
// counter it arms takes 2, and a second blow inside the next 3 s finds no parry.
TEST_F(ShippedFighterTest, TheDuelistParriesABlowOnceInThreeSecondsAndOnlyItsCounterHurts) {
  scene->CreateGameObject("Managers")->AddComponent<game::GameStateManager>()->StartGame();
  GameObject* player = PlaceFighter(true);
  Prefab* duelistTemplate = db->FindPrefab("prefabs/enemies/duelist");
  ASSERT_NE(duelistTemplate, nullptr);
  GameObject* duelist = Instantiate(*duelistTemplate, Vector3(0, 0, 1.2f), math::identity);
  Frames(2);
  auto* stats = player->GetComponent<game::EntityStats>();
  auto* playerCasting = player->GetComponent<game::EntityCasting>();
  auto* duelistCasting = duelist->GetComponent<game::EntityCasting>();
  auto* duelistAnimator = duelist->GetComponentInChildren<Animator>();
  game::EntityActionHolder* parrySlot = nullptr;
  for (auto& holder : duelist->GetComponent<game::EntityActionManager>()->actionHolders)
    if (holder && holder->ability && holder->ability->name == "Parry") parrySlot = holder.get();
  ASSERT_NE(parrySlot, nullptr);
  // The enemy sees a blow once its volume opens; the blow ends two frames later. The counter
  // throws the player back, so each blow starts from the same spot in reach.
  const auto parried = [&] {
    player->transform()->SetPosition(Vector3(0));
    Frames(1);
    playerCasting->Cast(game::CastType::frontalBox, abilities[0].get(), nullptr);
    playerCasting->animatorCastColliderHelp->OpenCollidermitIndex(1);
    Frames(2);
    playerCasting->animatorCastColliderHelp->CloseCollidermitIndex(1);
    return parrySlot->state != game::EntityActionHolder::AbilityState::ready;
  };

  const int before = stats->health + stats->shield;
  ASSERT_TRUE(parried()) << "a blow in reach is parried";
  const float parriedAt = Time::time;
  EXPECT_EQ(duelistAnimator->GetCurrentStateName(), "Parry");
  Land(duelist, 10, player);
  EXPECT_EQ(stats->health + stats->shield, before) << "the parry itself takes nothing";
  ASSERT_EQ(duelistCasting->castColliders[1]->myAbility, db->Get<game::AbilitySO>("abilities/parry_counter"));
  Land(duelist, 1, player);
  EXPECT_EQ(stats->health + stats->shield, before - 2) << "the counter takes 2";

  // Hit-stops hold game time back, so the waits count game time.
  const auto untilGameTime = [&](float t) {
    while (Time::time < t) Frames(1);
  };
  untilGameTime(parriedAt + 2.2f);
  ASSERT_EQ(parrySlot->state, game::EntityActionHolder::AbilityState::ready) << "the parry itself is ready again";
  EXPECT_FALSE(parried()) << "but the Duelist waits 3 s before it parries again";
  untilGameTime(parriedAt + 3.1f);
  EXPECT_TRUE(parried()) << "after 3 s it parries again";
}

// A reaction needs the warning in sight for a good third of a second before the blow.
TEST_F(ShippedFighterTest, EveryEnemySwingShowsItsTelegraphLongBeforeTheVolumeOpens) {
  for (const char* kind : {"grunt", "duelist", "guard", "brute", "caster", "skirmisher", "warlord"}) {
    auto* loadout = db->Get<game::EntityAbilityList>(std::string("fighters/") + kind + "_loadout");
    ASSERT_NE(loadout, nullptr) << kind;
    for (game::AbilityFunctional* ability : loadout->AbilityList) {
      AnimatorState* state = ability ? Controller()->FindState(0, ability->animStateName) : nullptr;
      if (!state || state->motions.empty()) continue;
      float shown = -1, opens = -1;
      for (const AnimationEvent& e : state->motions[0].clip->events) {
        if (e.functionName == "OpenTGmitIndex" && shown < 0) shown = e.time;
        if (e.functionName == "OpenCollidermitIndex" && opens < 0) opens = e.time;
      }
      if (shown < 0 || opens < 0) continue;
      EXPECT_GE(opens - shown, 0.35f - 1e-4f) << kind << " " << ability->animStateName;
    }
  }
}

TEST_F(ShippedFighterTest, ATelegraphShowsItsWholeOutlineAtOnceAndGrowsTheFillInside) {
  GameObject* enemy = PlaceFighter(false);
  enemy->GetComponentInChildren<Animator>()->Play("Slash");
  Frames(2);
  auto* help = enemy->GetComponent<game::EntityCasting>()->animatorCastColliderHelp.get();
  GameObject* telegraph = help->TGList[0].get();
  ASSERT_TRUE(telegraph->activeSelf()) << "the wind-up shows the frontal box's telegraph";
  Transform* outline = FindDescendant(telegraph->transform(), "Outline");
  Transform* fill = FindDescendant(telegraph->transform(), "Fill");
  ASSERT_TRUE(outline && fill);
  EXPECT_EQ(outline->localScale(), Vector3(1)) << "the outline is full size from the first frame";
  EXPECT_LT(fill->localScale().x, 0.5f) << "the fill has only begun to grow";
  Tick(0.42f);
  EXPECT_GT(fill->localScale().x, 0.95f) << "the fill reaches the outline as the volume opens";
}

// The casts' sprays fly where the caster faces, not up into the camera.
TEST_F(ShippedFighterTest, TheCastSpraysFlyAlongTheCastersFacing) {
  for (const char* id : {"prefabs/fx/line_cast", "prefabs/fx/cone_cast"}) {
    Prefab* fx = db->FindPrefab(id);
    ASSERT_NE(fx, nullptr) << id;
    const Vector3 facing(1, 0, 0);
    GameObject* go = Instantiate(*fx, Vector3(0, 1, 0), math::LookRotation(facing));
    Frames(1);
    auto* spray = go->GetComponentInChildren<ParticleSystem>();
    ASSERT_TRUE(spray && spray->particleCount() > 0) << id;
    Vector3 mean(0);
    for (const auto& p : spray->particles()) mean = mean + p.velocity;
    mean = math::Normalized(mean);
    EXPECT_GT(mean.x * facing.x + mean.y * facing.y + mean.z * facing.z, 0.7f) << id << " flies along the facing";
    EXPECT_LT(std::abs(mean.y), 0.3f) << id << " stays low over the floor";
  }
}

class SandboxTest : public ShippedFighterTest {
 protected:
  void LoadSandbox() {
    scenes = std::make_unique<SceneManager>(engine, *db);
    scenes->SetBuildScene(0, "scenes/sandbox");
    ASSERT_TRUE(scenes->LoadScene(0));
    scene = engine.scene();  // the fixture's own scene went with the swap
    Frames(2);
  }
  void TearDown() override {
    ShippedFighterTest::TearDown();
    scenes.reset();
  }
  std::unique_ptr<SceneManager> scenes;
};

// The on-screen controls follow the player's mode; the FIGHT button stays.
TEST_F(SandboxTest, TheTouchControlsShowOnlyOutOfKeyboardMode) {
  LoadSandbox();
  auto* mover = Scene::FindObjectOfType<game::PlayerMovement>();
  ASSERT_NE(mover, nullptr);
  for (bool keyboard : {true, false, true}) {
    mover->isKeyboard = keyboard;
    Frames(1);
    for (const char* control : {"Joystick", "AttackButton", "HeavyButton", "CastButton", "BlockButton", "DodgeButton"})
      EXPECT_EQ(FindDescendant(Scene::Find("UI")->transform(), control)->gameObject()->activeSelf(), !keyboard)
          << control << (keyboard ? " in keyboard mode" : " in touch mode");
    EXPECT_TRUE(FindDescendant(Scene::Find("UI")->transform(), "StartButton")->gameObject()->activeSelf());
  }
  // Walking with the keys still works with the joystick put away.
  InputSystem input(engine);
  game::GameStateManager::Instance->StartGame();
  mover->isKeyboard = true;
  const Vector3 start = mover->transform()->position();
  Input::PressKey(KeyCode::D);
  Tick(0.5f);
  Input::ReleaseKey(KeyCode::D);
  EXPECT_GT(mover->transform()->position().x, start.x + 0.5f) << "the player walks with the keys once the fight starts";
}

// Near a wall the rig stops: the view stays over the room, and the player moves toward the edge of the picture.
TEST_F(SandboxTest, TheCameraStaysOverTheRoomAtItsWalls) {
  LoadSandbox();
  GameObject* player = Scene::Find("Player");
  GameObject* rig = Scene::Find("CameraRig");
  ASSERT_TRUE(player && rig);
  for (Vector3 at : {Vector3(9, 0, 9), Vector3(-9, 0, -9), Vector3(0, 0, 0)}) {
    player->transform()->SetPosition(at);
    Frames(2);
    Transform* camera = FindDescendant(rig->transform(), "Main Camera");
    // Where the middle of the picture meets the floor.
    const Vector3 eye = camera->position(), forward = camera->forward();
    ASSERT_LT(forward.y, 0.f);
    const Vector3 centre = eye + forward * (-eye.y / forward.y);
    EXPECT_LT(std::abs(centre.x), 10.f) << "player at " << at.x << ", " << at.z;
    EXPECT_LT(std::abs(centre.z), 10.f) << "player at " << at.x << ", " << at.z;
    const Vector3 seen = camera->gameObject()->GetComponent<Camera>()->WorldToViewportPoint(at + Vector3(0, 1, 0));
    EXPECT_TRUE(seen.x > 0.f && seen.x < 1.f && seen.y > 0.f && seen.y < 1.f) << "the player stays in the picture";
  }
}

// A body thrown against the wall by its killing blow stays in the room, on the floor.
TEST_F(SandboxTest, ACorpseKnockedIntoTheWallStaysInTheRoom) {
  // The fixture's world has no gravity; a body that never falls bounces off the wall and
  // drifts up and away however it was thrown, and whether it crossed x = 10 on the way
  // came down to when the navmesh bakes landed. The game's own gravity puts it on the floor.
  world->SetGravity(Vector3(0, -9.81f, 0));
  LoadSandbox();
  GameObject* grunt = Scene::Find("Grunt");
  ASSERT_NE(grunt, nullptr);
  grunt->transform()->SetPosition(Vector3(9.2f, 0, 0));
  Frames(2);
  // The hips leave the fighter when it goes limp, so keep hold of them.
  Transform* hips = FindDescendant(grunt->transform(), "Hips");
  ASSERT_NE(hips, nullptr);
  auto* stats = grunt->GetComponent<game::EntityStats>();
  game::AbilitySO blow;
  blow.displacementStrength = 12.f;
  stats->lastAbilityHit = &blow;
  stats->hitterDir = Vector3(1, 0, 0);
  stats->health = 0;
  float farthest = 0.f, lowest = 10.f;
  for (int i = 0; i < 180; ++i) {
    Frames(1);
    farthest = std::max(farthest, hips->position().x);
    lowest = std::min(lowest, hips->position().y);
  }
  EXPECT_GT(farthest, 9.3f) << "the blow threw the body at the wall";
  EXPECT_LT(farthest, 10.f) << "the body went into the east wall";
  EXPECT_GT(lowest, 0.f) << "the body sank into the floor";
  stats->lastAbilityHit = nullptr;
}

// A knock-back fast enough to cover more than a locked door's thickness in one physics
// step (blows stack: 45 m/s is 0.9 m a step) stops the fighter at the door. Through it,
// an enemy ends up outside a locked combat room, where no one can reach it to win.
TEST_F(SandboxTest, AFighterKnockedHardAtALockedDoorStaysOnItsSide) {
  world->SetGravity(Vector3(0, -9.81f, 0));
  LoadSandbox();
  GameObject* grunt = Scene::Find("Grunt");
  ASSERT_NE(grunt, nullptr);
  // As thick and as tall as a combat room's barrier.
  GameObject* door = GameObject::Create("Door");
  door->transform()->SetPosition(Vector3(-8.f, 1.f, -5.f));
  door->AddComponent<BoxCollider>()->size = Vector3(3.f, 2.f, 0.3f);
  auto* stats = grunt->GetComponent<game::EntityStats>();
  ASSERT_NE(stats, nullptr);
  stats->health = 1 << 20;  // the sandbox's fighters come for it meanwhile
  // Where the steps fall against the door decides whether one ends past its middle.
  for (float start : {-8.f, -7.85f, -7.7f, -7.55f, -7.4f, -7.25f}) {
    grunt->transform()->SetPosition(Vector3(-8.f, 0, start));
    grunt->GetComponent<Rigidbody>()->SetVelocity(Vector3(0.f));
    Frames(70);  // the last knock-back's interruption is over
    stats->DoDisplacementEffect(0.f, Vector3(0, 0, 1), 45.f);
    float farthest = -10.f;
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      farthest = std::max(farthest, grunt->transform()->position().z);
    }
    EXPECT_GT(farthest, -6.f) << "from " << start << ": the blow sent the fighter at the door";
    EXPECT_LT(farthest, -5.15f) << "from " << start << ": the fighter passed into or through the door";
    ASSERT_TRUE(stats->isAlive);
  }
}

// The sandbox as shipped: its fight starts with FIGHT, and the player's death ends it.
TEST_F(SandboxTest, ThePlayersDeathEndsTheSandboxFight) {
  LoadSandbox();
  auto* state = game::GameStateManager::Instance.get();
  ASSERT_NE(state, nullptr);
  state->StartGame();
  GameObject* player = Scene::Find("Player");
  ASSERT_NE(player, nullptr);
  player->GetComponent<game::EntityStats>()->DealHealthDamage(1000);
  Frames(2);
  EXPECT_FALSE(state->playerAlive);
  EXPECT_EQ(state->gameState, game::GameStateManager::GameState::End);
}

}  // namespace
}  // namespace content_test
