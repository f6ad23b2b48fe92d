/*
 * Sets up the world the arena tests play in: types are registered and assets loaded before the
 * scene manager is built on them, and a seeded layout is then loaded and run until it stands.
 * Tear-down clears the scene first, while the physics, animation and assets it uses still exist.
 */
#include "RoomsFixture.h"

#include "app/RegisterAllTypes.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/storage/DataFolder.h"

using namespace engine;

namespace arena_test {

void ArenaTest::SetUp() {
  EngineTest::SetUp();
  game::RegisterAllTypes();
  SetPersistentDataPath(dataDir);
  world = std::make_unique<PhysicsWorld>(engine);
  animation = std::make_unique<AnimationSystem>(engine);
  db = std::make_unique<AssetDatabase>(BRAWLER_ASSET_DIR);
  AssetDatabase::SetMain(db.get());
  loadProblems = db->LoadAll();
  scenes = std::make_unique<SceneManager>(engine, *db);
}

void ArenaTest::TearDown() {
  if (Scene* s = Scene::Active()) s->Clear();
  scenes.reset();
  EngineTest::TearDown();
  animation.reset();
  world.reset();
  AssetDatabase::SetMain(nullptr);
}

void ArenaTest::LoadArena(uint64_t seed) {
  // Seeded before the scene loads, so the same seed starts the growth from the same random state.
  Random::InitState(seed);
  ASSERT_TRUE(scenes->LoadScene(SceneManager::kArena));
  SetLevelFlowAside();
  // Rooms grow over the first seconds and join their connectors 3 s after they start.
  Tick(12.f);
  // Built after the growth, so that the mesh covers the rooms added during the ticks.
  for (NavMeshSurface* surface : Scene::FindObjectsOfType<NavMeshSurface>()) surface->BuildNavMesh();
}

void ArenaTest::SetLevelFlowAside() {
  if (GameObject* flow = Scene::Find("Flow")) DestroyImmediate(flow);
}

std::vector<game::Room*> ArenaTest::Rooms() const { return Scene::FindObjectsOfType<game::Room>(); }

game::RoomGenerator* ArenaTest::Generator() const { return Scene::FindObjectOfType<game::RoomGenerator>(); }

}  // namespace arena_test
