// A headless engine with a physics world and helpers to lay out static boxes,
// a navmesh surface and agents.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/GameObject.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineFixture.h"

namespace nav_test {

class NavTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    world = std::make_unique<engine::PhysicsWorld>(engine);
  }
  void TearDown() override {
    EngineTest::TearDown();
    world.reset();
  }

  /// A static box whose top face is at `top` (centred on x, z).
  static engine::GameObject* Box(const std::string& name, const engine::Vector3& centre, const engine::Vector3& size,
                                 int layer = 0) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->layer = layer;
    go->transform()->SetPosition(centre);
    go->AddComponent<engine::BoxCollider>()->size = size;
    return go;
  }
  /// A 20 x 20 floor whose top is at y = 0.
  static engine::GameObject* Floor(const engine::Vector3& centre = engine::Vector3(0.f), float side = 20.f) {
    return Box("Floor", centre + engine::Vector3(0, -0.25f, 0), engine::Vector3(side, 0.5f, side));
  }
  engine::NavMeshSurface* Surface(bool bake = true) {
    engine::GameObject* go = engine::GameObject::Create("Navigation");
    auto* s = go->AddComponent<engine::NavMeshSurface>();
    if (bake) {
      EXPECT_TRUE(s->BuildNavMesh());
    }
    return s;
  }
  static engine::NavMeshAgent* Agent(const engine::Vector3& pos, const std::string& name = "Walker") {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(pos);
    return go->AddComponent<engine::NavMeshAgent>();
  }
  /// Runs frames until the surface has swapped in `count` meshes (the bake runs on a worker).
  bool WaitForBakes(engine::NavMeshSurface* s, int count) {
    for (int i = 0; i < 2000 && s->bakeCount() < count; ++i) {
      Frames(1);
      if (s->bakeCount() < count) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return s->bakeCount() >= count;
  }
  /// Runs frames until the agent has no path left or `seconds` have passed.
  void WalkUntilArrived(engine::NavMeshAgent* a, float seconds) {
    for (int i = 0; i < int(seconds * 60) && a->hasPath(); ++i) Frames(1);
  }
  static float FlatDistance(const engine::Vector3& a, const engine::Vector3& b) {
    return glm::length(engine::Vector2(a.x - b.x, a.z - b.z));
  }

  std::unique_ptr<engine::PhysicsWorld> world;
};

}  // namespace nav_test
