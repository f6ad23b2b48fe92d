// A headless engine with a physics world, and a component that records the
// physics messages its object receives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineFixture.h"

namespace physics_test {

// Provides an engine with a physics world and a component that turns physics messages into
// counters and a text log. A test makes objects, attaches recorders, advances the simulation and
// then reads what was recorded. Enters and exits go into the log while stays are only counted, so
// an expected log does not depend on how many steps a contact lasted.
class Recorder : public engine::Behaviour {
 public:
  std::vector<std::string> log;
  int triggerEnters = 0, triggerStays = 0, triggerExits = 0;
  int collisionEnters = 0, collisionStays = 0, collisionExits = 0;
  engine::Collision lastCollision;

  void OnTriggerEnter(engine::Collider* other) override {
    ++triggerEnters;
    log.push_back("enter " + other->name());
  }
  void OnTriggerStay(engine::Collider* other) override {
    (void)other;
    ++triggerStays;
  }
  void OnTriggerExit(engine::Collider* other) override {
    ++triggerExits;
    log.push_back("exit " + other->name());
  }
  void OnCollisionEnter(const engine::Collision& c) override {
    ++collisionEnters;
    lastCollision = c;
    log.push_back("collide " + c.collider->name());
  }
  void OnCollisionStay(const engine::Collision& c) override {
    (void)c;
    ++collisionStays;
  }
  void OnCollisionExit(const engine::Collision& c) override {
    ++collisionExits;
    log.push_back("part " + c.collider->name());
  }
  int enters() const { return triggerEnters + collisionEnters; }
};

class PhysicsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The world is built on the engine, so the base set-up has to run first.
    world = std::make_unique<engine::PhysicsWorld>(engine);
  }
  void TearDown() override {
    EngineTest::TearDown();
    // Released last, so the world still exists while the base tear-down runs.
    world.reset();
  }

  static engine::GameObject* Make(const std::string& name, const engine::Vector3& pos,
                                  engine::Transform* parent = nullptr) {
    engine::GameObject* go = parent ? engine::GameObject::Create(name, parent) : engine::GameObject::Create(name);
    go->transform()->SetPosition(pos);
    return go;
  }
  /// One fixed step's worth of frames (0.02 s at 1/60 s frames needs two frames at most).
  void Steps(int n) {
    // Counts from the steps already done. A frame of 1/60 s is shorter than a step of 0.02 s, so
    // some frames add no step and the loop watches the counter instead of counting frames.
    int64_t target = engine.fixedStepCount() + n;
    while (engine.fixedStepCount() < target) engine.Tick(1.f / 60.f);
  }

  std::unique_ptr<engine::PhysicsWorld> world;
};

}  // namespace physics_test
