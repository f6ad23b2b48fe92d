// One animation step of a crowd: 200 fighters on 20-bone skeletons, each with a
// looping locomotion blend on layer 0, an upper-body layer with a mask, a
// footstep event per loop and a state hook. Beside it, the bare cost of the
// same keyframe sampling (both layers) written straight into an array, so the
// result is a ratio. The animated step must allocate nothing in steady state.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

using namespace engine;

namespace {

constexpr int kFighters = 200;
constexpr int kBones = 20;

class Footsteps : public Component {
 public:
  int steps = 0;
  void Step() { ++steps; }
};

class CountingHook : public StateMachineBehaviour {
 public:
  int updates = 0;
  void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { ++updates; }
};

// Bone paths of a small humanoid: a spine chain with head and arms, and two legs.
std::vector<std::string> BonePaths() {
  std::vector<std::string> paths = {"Hips"};
  std::string spine = "Hips";
  for (const char* s : {"Spine", "Chest", "Neck", "Head"}) paths.push_back(spine += std::string("/") + s);
  for (const char* side : {"L", "R"}) {
    std::string arm = "Hips/Spine/Chest";
    for (const char* s : {"Shoulder", "UpperArm", "LowerArm", "Hand"})
      paths.push_back(arm += std::string("/") + side + s);
    std::string leg = "Hips";
    for (const char* s : {"UpperLeg", "LowerLeg", "Foot"}) paths.push_back(leg += std::string("/") + side + s);
  }
  paths.push_back("Hips/Tail");
  return paths;  // 20
}

std::unique_ptr<AnimationClip> MakeClip(const std::string& name, float length, float amplitude,
                                        const std::vector<std::string>& paths) {
  auto clip = CreateAsset<AnimationClip>(name);
  clip->length = length;
  clip->loop = true;
  for (size_t b = 0; b < paths.size(); ++b) {
    BoneCurve& c = clip->Curve(paths[b]);
    for (int k = 0; k <= 4; ++k) {
      float t = length * float(k) / 4.f;
      c.rotation.push_back({t, math::Euler(amplitude * std::sin(float(k + b)), amplitude * float(k % 2), 0)});
    }
    if (b == 0)
      for (int k = 0; k <= 4; ++k) c.position.push_back({length * float(k) / 4.f, Vector3(0, 1 + 0.05f * (k % 2), 0)});
  }
  clip->AddEvent(length * 0.5f, "Step");
  return clip;
}

struct Crowd {
  Engine engine;
  std::unique_ptr<AnimationSystem> system;
  std::vector<std::unique_ptr<AnimationClip>> clips;
  std::unique_ptr<AnimatorController> controller;
  std::vector<Animator*> animators;

  Crowd() {
    SetLogToConsole(false);
    Time::Reset();
    RegisterType<Footsteps, Component>("BenchFootsteps").Method("Step", &Footsteps::Step);
    RegisterType<CountingHook, StateMachineBehaviour>("BenchCountingHook");
    Scene* scene = engine.SetScene(std::make_unique<Scene>("bench"));
    system = std::make_unique<AnimationSystem>(engine);
    const auto paths = BonePaths();
    clips.push_back(MakeClip("idle", 1.2f, 5, paths));
    clips.push_back(MakeClip("run", 0.7f, 25, paths));
    clips.push_back(MakeClip("guard", 0.9f, 15, paths));
    controller = CreateAsset<AnimatorController>("crowd");
    controller->AddParameter("MovementAmount", AnimatorParameterType::Float);
    controller->AddBlendState(0, "SimpleLocomotion", "MovementAmount", {{clips[0].get(), 0}, {clips[1].get(), 1}})
        .AddBehaviour<CountingHook>();
    AnimatorLayer& upper = controller->AddLayer("UpperBody", 0.6f);
    upper.mask.push_back("Hips/Spine/Chest");
    controller->AddState(1, "Guard", clips[2].get());
    for (int i = 0; i < kFighters; ++i) {
      GameObject* root = scene->CreateGameObject("Fighter");
      for (const std::string& p : paths) {
        auto slash = p.rfind('/');
        Transform* parent =
            slash == std::string::npos ? root->transform() : root->transform()->Find(p.substr(0, slash));
        GameObject::Create(p.substr(slash == std::string::npos ? 0 : slash + 1), parent);
      }
      root->AddComponent<Footsteps>();
      Animator* a = root->AddComponent<Animator>();
      a->SetController(controller.get());
      a->SetFloat("MovementAmount", float(i % 11) / 10.f);
      animators.push_back(a);
    }
    // Warm up: hooks entered, events fired once, every buffer at its size.
    Time::deltaTime = Time::unscaledDeltaTime = 1.f / 60.f;
    for (int f = 0; f < 120; ++f) system->Step();
  }
};

void BM_AnimateCrowd(benchmark::State& state) {
  Crowd crowd;
  bench::AllocScope allocs;
  for (auto _ : state) {
    crowd.system->Step();
    benchmark::ClobberMemory();
  }
  state.counters["allocs/frame"] = double(allocs.Per(state.iterations()));
  state.SetItemsProcessed(state.iterations() * kFighters);
}
BENCHMARK(BM_AnimateCrowd);

// The bare cost of the same keyframes: sample and blend the two locomotion clips,
// then the guard clip over the bones of the upper-body mask at the layer's
// weight, into plain arrays.
void BM_AnimateCrowdBareSampling(benchmark::State& state) {
  const auto paths = BonePaths();
  auto idle = MakeClip("idle", 1.2f, 5, paths), run = MakeClip("run", 0.7f, 25, paths);
  auto guard = MakeClip("guard", 0.9f, 15, paths);
  std::vector<int> upperBody;
  for (int b = 0; b < kBones; ++b)
    if (paths[size_t(b)].rfind("Hips/Spine/Chest", 0) == 0) upperBody.push_back(b);
  std::vector<Quaternion> pose(size_t(kFighters * kBones));
  std::vector<float> time(kFighters, 0.f);
  for (auto _ : state) {
    for (int i = 0; i < kFighters; ++i) {
      time[size_t(i)] += 1.f / 60.f;
      float w = float(i % 11) / 10.f;
      float ti = std::fmod(time[size_t(i)], idle->length), tr = std::fmod(time[size_t(i)], run->length);
      float tg = std::fmod(time[size_t(i)], guard->length);
      Quaternion* bones = &pose[size_t(i * kBones)];
      for (int b = 0; b < kBones; ++b) {
        Quaternion q = idle->curves[size_t(b)].SampleRotation(ti) * (1 - w);
        Quaternion r = run->curves[size_t(b)].SampleRotation(tr);
        if (glm::dot(q, r) < 0) r = -r;
        bones[b] = glm::normalize(q + r * w);
      }
      for (int b : upperBody) bones[b] = BlendRotation(bones[b], guard->curves[size_t(b)].SampleRotation(tg), 0.6f);
    }
    benchmark::DoNotOptimize(pose.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFighters);
}
BENCHMARK(BM_AnimateCrowdBareSampling);

}  // namespace

BENCHMARK_MAIN();
