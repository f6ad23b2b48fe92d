// Shared pieces of the animation tests: an engine with an animation step, a
// small skeleton, clips built in code, and receivers that record what reached them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "support/EngineFixture.h"

namespace anim_test {

/// Everything that reached a receiver or a hook, in order, as "what:detail".
inline std::vector<std::string>& Journal() {
  // An inline function's static is one object for the whole program, so receivers and tests in
  // different source files share this list. It outlives each test, which is why SetUp clears it.
  static std::vector<std::string> j;
  return j;
}
inline size_t JournalCount(const std::string& entry) {
  size_t n = 0;
  for (auto& e : Journal()) n += e == entry;
  return n;
}
// Gives the first match, or -1 when the entry is absent. Check for -1 before comparing two
// positions, as it sorts before every real index.
inline int JournalIndex(const std::string& entry) {
  for (size_t i = 0; i < Journal().size(); ++i)
    if (Journal()[i] == entry) return int(i);
  return -1;
}

class EventReceiver : public engine::Component {
 public:
  void Ping() { Journal().push_back("Ping"); }
  void PingInt(int v) { Journal().push_back("PingInt:" + std::to_string(v)); }
  // std::to_string writes six decimals, so 0.25 is recorded as "PingFloat:0.250000".
  void PingFloat(float v) { Journal().push_back("PingFloat:" + std::to_string(v)); }
  // Components are cut to whole numbers: (1, 0, 2) gives "PingVector:1,0,2", and 1.9 would also
  // read 1.
  void PingVector(engine::Vector3 v) {
    Journal().push_back("PingVector:" + std::to_string(int(v.x)) + "," + std::to_string(int(v.y)) + "," +
                        std::to_string(int(v.z)));
  }
};

// Only the state's name is written, so two animators that enter the same state leave identical
// entries.
class RecordingHook : public engine::StateMachineBehaviour {
 public:
  void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo& s, int) override {
    Journal().push_back("enter:" + std::string(s.name));
  }
  void OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo& s, int) override {
    Journal().push_back("update:" + std::string(s.name));
  }
  void OnStateExit(engine::Animator&, const engine::AnimatorStateInfo& s, int) override {
    Journal().push_back("exit:" + std::string(s.name));
  }
};

void RegisterTestTypes();

class AnimTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Runs before every test of every derived fixture, so registering the same types repeatedly
    // has to be harmless.
    RegisterTestTypes();
    Journal().clear();
    system = std::make_unique<engine::AnimationSystem>(engine);
  }
  void TearDown() override {
    // The base tears down while the animation system still exists. Clips and controllers last
    // longer still, until the fixture itself is destroyed.
    EngineTest::TearDown();
    system.reset();
  }

  /// A clip of `length` seconds that turns `path` about Y from 0 to `degrees`.
  engine::AnimationClip* MakeClip(const std::string& name, float length, bool loop = false,
                                  const std::string& path = "Hips/Spine", float degrees = 90) {
    auto clip = engine::CreateAsset<engine::AnimationClip>(name);
    clip->length = length;
    clip->loop = loop;
    auto& c = clip->Curve(path);
    // One key at each end: with length 1 and 90 degrees, the bone stands at 45 degrees after 0.5
    // s.
    c.rotation.push_back({0, engine::math::Euler(0, 0, 0)});
    c.rotation.push_back({length, engine::math::Euler(0, degrees, 0)});
    clips.push_back(std::move(clip));
    // The fixture owns the clip. Growing the vector moves only the unique_ptr, so the returned
    // pointer stays valid.
    return clips.back().get();
  }
  engine::AnimatorController* MakeController(const std::string& name = "test") {
    controllers.push_back(engine::CreateAsset<engine::AnimatorController>(name));
    return controllers.back().get();
  }
  /// Fighter/Hips/Spine/Head and Fighter/Hips/Leg, with an Animator and an EventReceiver on Fighter.
  engine::Animator* MakeFighter(engine::AnimatorController* ctrl, const std::string& name = "Fighter") {
    auto* root = engine::GameObject::Create(name);
    auto* hips = engine::GameObject::Create("Hips", root->transform());
    auto* spine = engine::GameObject::Create("Spine", hips->transform());
    engine::GameObject::Create("Head", spine->transform());
    engine::GameObject::Create("Leg", hips->transform());
    root->AddComponent<EventReceiver>();
    auto* a = root->AddComponent<engine::Animator>();
    a->SetController(ctrl);
    return a;
  }
  // Turns the forward axis by the local rotation and measures its angle in the x/z plane. A 90
  // degree turn takes (0, 0, 1) to (1, 0, 0), and atan2(1, 0) is 90. Results run from -180 to 180.
  static float YawOf(engine::Transform* t) {
    engine::Vector3 f = t->localRotation() * engine::Vector3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
  }

  std::unique_ptr<engine::AnimationSystem> system;
  std::vector<std::unique_ptr<engine::AnimationClip>> clips;
  std::vector<std::unique_ptr<engine::AnimatorController>> controllers;
};

}  // namespace anim_test
