// A fighter with an animation controller built in code, for the movement and
// animation facade tests: every state is empty unless given a clip.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/EntityBase.h"
#include "core/EntityMovement.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "support/EngineFixture.h"

namespace fighter_test {

/// The smallest mover: checks for the return to locomotion every frame, as the real movers do.
class TestMover : public game::EntityMovement {
 public:
  TestMover() = default;
  TestMover(const TestMover&) = delete;  // never cloned in these tests
  void Update() override { StateCheck(); }
};

class FighterTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    system = std::make_unique<engine::AnimationSystem>(engine);
  }
  void TearDown() override {
    EngineTest::TearDown();
    system.reset();
  }

  /// A controller with "SimpleLocomotion" as default and the given further states on layer 0.
  engine::AnimatorController* Controller(const std::vector<std::string>& states) {
    controllers.push_back(engine::CreateAsset<engine::AnimatorController>("fighter"));
    auto* c = controllers.back().get();
    for (const char* p : {"MovementAmount", "HitIndex", "DeathIndex"})
      c->AddParameter(p, engine::AnimatorParameterType::Float);
    for (const char* p : {"InAir", "Block"}) c->AddParameter(p, engine::AnimatorParameterType::Bool);
    c->AddParameter("LightAttack", engine::AnimatorParameterType::Trigger);
    c->AddState(0, "SimpleLocomotion");
    for (const auto& s : states) c->AddState(0, s);
    return c;
  }
  engine::AnimationClip* Clip(float length) {
    clips.push_back(engine::CreateAsset<engine::AnimationClip>("clip"));
    clips.back()->length = length;
    return clips.back().get();
  }

  /// Fighter with EntityBase and a mover on the root and the Animator on its "Model" child.
  game::EntityBase* MakeFighter(engine::AnimatorController* ctrl) {
    root = engine::GameObject::Create("Fighter");
    auto* model = engine::GameObject::Create("Model", root->transform());
    auto* a = model->AddComponent<engine::Animator>();
    a->SetController(ctrl);
    base = root->AddComponent<game::EntityBase>();
    mover = root->AddComponent<TestMover>();
    return base;
  }
  const std::string& State(int layer = 0) const { return base->anim->GetCurrentStateName(layer); }

  std::unique_ptr<engine::AnimationSystem> system;
  std::vector<std::unique_ptr<engine::AnimatorController>> controllers;
  std::vector<std::unique_ptr<engine::AnimationClip>> clips;
  engine::GameObject* root = nullptr;
  game::EntityBase* base = nullptr;
  TestMover* mover = nullptr;
};

}  // namespace fighter_test
