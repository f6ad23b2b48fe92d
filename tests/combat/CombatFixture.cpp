/*
 * Builds the fighters that the combat tests spawn and owns the physics, animation and assets
 * behind them. SetUp() creates the systems, the jab clip, the animator controller and one template
 * that carries the components of both roles. Spawn() then writes role, loadout and stats into that
 * template, instantiates it and collects pointers to the parts tests use most. Because the
 * template is shared, its settings must be written before each instantiation. Assets made by the
 * helpers go into one list that keeps them alive, while callers get plain pointers.
 */
#include "combat/CombatFixture.h"

#include "ai/AIBasicMovement.h"
#include "ai/AIStats.h"
#include "ai/AITypes.h"
#include "arena/ArenaTypes.h"
#include "assembly/EntityController.h"
#include "combat/CombatTypes.h"
#include "combat/HitEffect.h"
#include "core/CoreTypes.h"
#include "core/EntityAirThrowability.h"
#include "core/EntityAttackManager.h"
#include "core/EntityMovement.h"
#include "core/EntityPassives.h"
#include "core/GameEventListener.h"
#include "platform/anim/Animator.h"
#include "app/RegisterAllTypes.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerMovement.h"
#include "player/PlayerStats.h"
#include "player/PlayerTargetManager.h"
#include "player/PlayerTypes.h"
#include "presentation/AnimatorVisualHelper.h"
#include "presentation/DetachableHandler.h"
#include "presentation/EntityEffects.h"
#include "presentation/PresentationTypes.h"
#include "services/ServiceTypes.h"

using namespace engine;
using namespace game;

namespace combat_test {

void RegisterFighterTypes() { RegisterAllTypes(); }

namespace {

// Adds a component and turns it off at once, so it rests on the template until the role is chosen.
// The pointer is returned for callers that still have fields to fill in.
template <class T>
T* Disabled(GameObject& go) {
  T* c = go.AddComponent<T>();
  c->SetEnabled(false);
  return c;
}

// The template as an authored fighter looks: role components of both sides,
// casting and movers disabled until the assembly picks a role.
// Every state the fighters play in these tests; each returns to locomotion when done.
const char* const kStates[] = {
    "OnHit",          "OnHit_Alt", "OnDeath",   "Grab_Still", "Grabbed",       "LineCast", "Block_Hold", "BlockReact",
    "BlockReact_Alt", "InAir",     "InAir_Alt", "KeepInAir",  "KeepInAir_Alt", "Melee_1",  "Melee_2",    "Melee_3",
    "Melee_4",        "Melee_5",   "UpperCut",  "Heavy_1",    "Heavy_2",       "Heavy_3",  "Heavy_4",    "Hit",
    "Stun",           "Push",      "Acid",      "Cast",       "Throw",         "Launch",   "LongCast",   "Ranged1",
    "Ranged3",        "Parry",     "Dodge",     "GroundSlam", "Other",         "Block",    "Aerial",     "Default"};

// The jab clip is passed as a borrowed pointer and must outlive the controller's use of it. The
// fixture keeps both as members.
std::unique_ptr<AnimatorController> BuildController(const AnimationClip* jab) {
  auto c = CreateAsset<AnimatorController>("FighterController");
  for (const char* f : {"MovementAmount", "HitIndex", "DeathIndex"}) c->AddParameter(f, AnimatorParameterType::Float);
  for (const char* b : {"InAir", "Block", "IsGrabbing", "Grabbed"}) c->AddParameter(b, AnimatorParameterType::Bool);
  c->AddParameter("LightAttack", AnimatorParameterType::Trigger);
  c->AddLayer("Base");
  c->AddState(0, "SimpleLocomotion");
  // The transition has no condition, only an exit time, so leaving the state depends on playback
  // alone.
  auto back = [](AnimatorState& s, float exitTime) {
    AnimatorTransition t;
    t.destination = "SimpleLocomotion";
    t.hasExitTime = true;
    t.exitTime = exitTime;
    s.transitions.push_back(t);
  };
  back(c->AddState(0, "Jab", jab), 1.f);
  // These states get neither a clip nor a transition here, unlike Jab. A test that casts an
  // ability whose animation state is not listed has no state to play, so new names belong in
  // kStates.
  for (const char* name : kStates) c->AddState(0, name);
  c->layers[0].defaultState = "SimpleLocomotion";
  return c;
}

// Fills the template root with both roles' components, then adds the model and the hit volumes as
// children. The assembly later removes what the chosen role does not need.
void BuildFighter(GameObject& root, GameObjectEvent* onHit, AnimatorController* animatorController) {
  root.name = "Fighter";
  auto* controller = root.AddComponent<EntityController>();
  Disabled<PlayerStats>(root);
  Disabled<AIStats>(root);
  Disabled<PlayerMovement>(root);
  Disabled<AIBasicMovement>(root);
  auto* rb = root.AddComponent<Rigidbody>();
  rb->useGravity = false;
  auto* body = root.AddComponent<CapsuleCollider>();
  // Raised by 1 so that the root's position lies below the centre of the body; the hit volumes use
  // the same height.
  body->center = Vector3(0, 1, 0);
  root.AddComponent<EntityBase>();
  auto* casting = Disabled<EntityCasting>(root);
  casting->entityCaster = &root;
  root.AddComponent<EntityAttackManager>();
  root.AddComponent<EntityActionManager>();
  root.AddComponent<EntityPassives>();
  root.AddComponent<EntityAirThrowability>();
  root.AddComponent<EntityEffects>();
  Disabled<HitEffect>(root);
  controller->targetManager = root.AddComponent<PlayerTargetManager>();

  // The name matters: Spawn() finds the child by it, and tests look for it in logged messages.
  GameObject* model = root.scene()->CreateGameObject("Model");
  model->transform()->SetParent(root.transform(), false);
  model->AddComponent<Animator>()->SetController(animatorController);
  auto* help = model->AddComponent<AnimatorCastColliderHelp>();
  model->AddComponent<AnimatorVisualHelper>();
  model->AddComponent<DetachableHandler>();
  model->AddComponent<RagdollHandling>();

  // Each volume goes into the caster's list and the animation helper's list at the same index. The
  // cast arms by one list and the events open by the other, so differing orders would open a
  // volume that was not armed.
  for (int slot = 0; slot < EntityCasting::kSlotCount; ++slot) {
    GameObject* go = root.scene()->CreateGameObject("Volume" + std::to_string(slot));
    go->transform()->SetParent(root.transform(), false);
    go->transform()->SetLocalPosition(Vector3(0, 1, 2));
    auto* box = go->AddComponent<BoxCollider>();
    box->isTrigger = true;
    // Slot 0 is the block slot and is the only one that gets the shield variant.
    CastCollider* volume = slot == 0 ? go->AddComponent<ShieldCastCollider>() : go->AddComponent<CastCollider>();
    volume->myCollider = box;
    volume->OnHit = onHit;
    // Inactive means closed, so a new fighter has no open window until an event or a test opens
    // one.
    go->SetActive(false);
    casting->castColliders.emplace_back(volume);
    help->castColliderList.emplace_back(volume);
  }
  // Has to follow the loop, since entry 6 does not exist before it.
  help->timedGroundBoxCollider = help->castColliderList[6];
}

}  // namespace

// No range check: slot must lie between 0 and kSlotCount - 1.
CastCollider* Fighter::Volume(int slot) const { return casting->castColliders[size_t(slot)]; }

// The number of holders follows the loadout, so a fighter spawned with two abilities has valid
// slots 0 and 1 only.
EntityActionHolder* Fighter::Slot(int slot) const { return actions->actionHolders[size_t(slot)]; }

// Reports a contact by calling the trigger handler directly, without moving bodies or stepping
// physics. Touching with a closed volume does nothing, so the window must be opened first.
void Fighter::Touch(int slot, const Fighter& other) const {
  CastCollider* volume = Volume(slot);
  // Only an open window reports contacts.
  if (volume->gameObject()->activeInHierarchy()) volume->OnTriggerEnter(other.body);
}

// The order matters: the base provides the engine that physics and animation are built on, and
// types are registered ahead of the first asset and the template. The clip comes before the
// controller that refers to it.
void CombatTest::SetUp() {
  EngineTest::SetUp();
  world = std::make_unique<PhysicsWorld>(engine);
  // No gravity, so fighters stay at the height where a test places them without needing a floor.
  world->SetGravity(Vector3(0));
  animation = std::make_unique<AnimationSystem>(engine);
  RegisterFighterTypes();
  jabClip = CreateAsset<AnimationClip>("Jab");
  jabClip->length = 0.4f;
  // Slot 9 is open from 0.1 to 0.3 s, a window of 0.2 s inside the 0.4 s clip.
  jabClip->AddEvent(0.1f, "OpenCollidermitIndex", 9);
  jabClip->AddEvent(0.3f, "CloseCollidermitIndex", 9);
  controller = BuildController(jabClip.get());
  onHit = static_cast<GameObjectEvent*>(assets.emplace_back(CreateAsset<GameObjectEvent>("OnHit")).get());
  // The builder captures this and reads onHit and the controller, so both are set before the
  // template is made.
  fighterTemplate =
      std::make_unique<Prefab>("Fighter", [this](GameObject& root) { BuildFighter(root, onHit, controller.get()); });
}

// The base goes first, while physics, animation and template still exist. Time scale is static and
// outlives the fixture; a test that stopped time would otherwise freeze the next one.
void CombatTest::TearDown() {
  EngineTest::TearDown();
  world.reset();
  animation.reset();
  fighterTemplate.reset();
  Time::timeScale = 1.f;
}

EntityAbilityList* CombatTest::Loadout(std::vector<AbilityFunctional*> abilities, std::vector<AugmentSO*> augments) {
  auto list = CreateAsset<EntityAbilityList>("Loadout");
  // The count is read before the vector is moved from on the next line.
  list->abilitySlots = int(abilities.size());
  list->AbilityList = std::move(abilities);
  list->augmentList = std::move(augments);
  // Makes the augments match the abilities one to one: two abilities and no augments give two null
  // entries, and surplus augments are cut off.
  list->augmentList.resize(list->AbilityList.size());
  return static_cast<EntityAbilityList*>(assets.emplace_back(std::move(list)).get());
}

// The name serves both as the ability's name and as its animation state, so it should be one that
// BuildController() adds.
AbilityFunctional* CombatTest::Ability(const std::string& name, CastType castType) {
  auto ability = CreateAsset<AbilityFunctional>();
  ability->name = name;
  ability->animStateName = name;
  ability->castType = castType;
  return static_cast<AbilityFunctional*>(assets.emplace_back(std::move(ability)).get());
}

AugmentSO* CombatTest::Augment(AugmentSO::AugmentType type, bool affectsDefault) {
  auto augment = CreateAsset<AugmentSO>();
  augment->augmentType = type;
  augment->affectsDefault = affectsDefault;
  return static_cast<AugmentSO*>(assets.emplace_back(std::move(augment)).get());
}

void CombatTest::Listen(GameObjectEvent* channel, std::function<void(GameObject*)> fn) {
  GameObject* go = scene->CreateGameObject("Listener");
  auto* listener = go->AddComponent<GameObjectEventListener>();
  // Disabled while the channel and callback are filled in, so that the final enable registers a
  // complete listener on the right channel. Anything fn captures by reference must outlive the
  // events raised.
  listener->SetEnabled(false);
  listener->Event = channel;
  listener->Response.AddListener(std::move(fn));
  listener->SetEnabled(true);
}

Fighter CombatTest::Spawn(bool isPlayer, float x, EntityAbilityList* loadout, int health, int shield) {
  auto fighterData = CreateAsset<EntityDataSO>();
  // Each spawn gets its own data asset, so different health or shield values do not alter fighters
  // made earlier.
  fighterData->maxEntityHealth = health;
  fighterData->maxEntityShield = shield;
  auto* dataPtr = static_cast<EntityDataSO*>(assets.emplace_back(std::move(fighterData)).get());

  GameObject* t = fighterTemplate->root();
  t->GetComponent<EntityController>()->isPlayer = isPlayer;
  // Written on each call, even without a loadout, so that one given to an earlier fighter does not
  // carry over. A null pointer becomes an empty list.
  t->GetComponent<EntityAttackManager>()->entityAbilityList = loadout ? loadout : Loadout({});
  // Both roles' stats get the data, because at this point the template still has the two of them
  // and the assembly decides later which one stays.
  for (EntityStats* s : t->GetComponents<EntityStats>()) s->entityData = dataPtr;

  Fighter f;
  f.root = Instantiate(*fighterTemplate, Vector3(x, 0, 0), math::identity);
  f.model = f.root->transform()->Find("Model")->gameObject();
  // Looked up after Instantiate(), when the role is settled, so the base type finds the stats of
  // the chosen role.
  f.stats = f.root->GetComponent<EntityStats>();
  f.casting = f.root->GetComponent<EntityCasting>();
  f.actions = f.root->GetComponent<EntityActionManager>();
  f.help = f.model->GetComponent<AnimatorCastColliderHelp>();
  f.body = f.root->GetComponent<Collider>();
  Settle();
  return f;
}

}  // namespace combat_test
