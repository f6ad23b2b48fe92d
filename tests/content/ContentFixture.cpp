/*
 * Builds a test world around the shipped assets: physics, animation and the asset database, plus
 * base values and a two-slot loadout made in code. PlaceFighter writes those values and the role
 * onto the prefab and then instantiates it, so each copy wakes already set up. The values belong
 * to the fixture and the fighters only point at them, so the scene is cleared before anything they
 * use goes away.
 */
#include "ContentFixture.h"

#include "assembly/EntityController.h"
#include "core/EntityAttackManager.h"
#include "core/EntityMovement.h"
#include "core/EntityStats.h"
#include "app/RegisterAllTypes.h"
#include "platform/core/Transform.h"
#include "platform/storage/DataFolder.h"

using namespace engine;

namespace content_test {

void ContentTest::SetUp() {
  EngineTest::SetUp();
  game::RegisterAllTypes();
  SetPersistentDataPath(dataDir);
  world = std::make_unique<PhysicsWorld>(engine);
  // With no gravity, height changes come from the fighter code and not from falling bodies.
  world->SetGravity(Vector3(0));
  animation = std::make_unique<AnimationSystem>(engine);
  db = std::make_unique<AssetDatabase>(BRAWLER_ASSET_DIR);
  AssetDatabase::SetMain(db.get());
  loadProblems = db->LoadAll();
  fighter = db->FindPrefab("prefabs/fighter");

  data = CreateAsset<game::EntityDataSO>("TestFighterData");
  data->maxEntityHealth = 10;
  data->maxEntityShield = 4;
  data->entityMoveSpeed = 3.5f;
  loadout = CreateAsset<game::EntityAbilityList>("TestLoadout");
  loadout->abilitySlots = 2;
  for (auto [name, type] : {std::pair{"DefaultMelee", game::CastType::frontalBox},
                            std::pair{"UpperCut", game::CastType::frontalBox_Wide}}) {
    auto& a = abilities.emplace_back(CreateAsset<game::AbilityFunctional>(name));
    a->name = a->animStateName = name;
    a->castType = type;
    loadout->AbilityList.push_back(a.get());
    loadout->augmentList.push_back(nullptr);
  }
}

void ContentTest::TearDown() {
  // Fighters are destroyed while the physics and animation they use still exist.
  if (scene) scene->Clear();
  EngineTest::TearDown();
  animation.reset();
  world.reset();
  AssetDatabase::SetMain(nullptr);
}

GameObject* ContentTest::PlaceFighter(bool isPlayer, Vector3 position, Prefab* from) {
  Prefab* fighter = from ? from : this->fighter;
  if (!fighter) return nullptr;
  // The role is read when the copy wakes, so the template carries it at that moment.
  auto* controller = fighter->root()->GetComponent<game::EntityController>();
  bool was = controller->isPlayer;
  controller->isPlayer = isPlayer;
  // The template can carry several stats and movers, one for each role, so all of them get the
  // values before the role is settled.
  for (auto* stats : fighter->root()->GetComponents<game::EntityStats>()) stats->entityData = data.get();
  for (auto* mover : fighter->root()->GetComponents<game::EntityMovement>()) mover->entityData = data.get();
  fighter->root()->GetComponent<game::EntityAttackManager>()->entityAbilityList = loadout.get();
  GameObject* go = Instantiate(*fighter, position, math::identity);
  // Puts the shared template's own role back for the next placement.
  controller->isPlayer = was;
  Frames(1);
  return go;
}

AnimatorController* ContentTest::Controller() const { return db->Get<AnimatorController>("animation/fighter"); }

// The parent itself is not compared. With duplicate names, the first one met wins, a child before
// its own descendants.
Transform* FindDescendant(Transform* parent, const std::string& name) {
  if (!parent) return nullptr;
  for (int i = 0; i < parent->childCount(); ++i) {
    Transform* child = parent->GetChild(i);
    if (child->gameObject()->name == name) return child;
    if (Transform* found = FindDescendant(child, name)) return found;
  }
  return nullptr;
}

}  // namespace content_test
