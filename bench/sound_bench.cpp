// Sixty-four one-shot effects started in one frame through the sound manager:
// each takes a pooled audio object, is reconfigured and played, and goes back
// to the pool by a delayed return. Beside it, the bare cost of the same 64
// plays on audio sources made once. Both on the null device, so the numbers
// are our bookkeeping, not mixing. The manager's side reports heap allocations
// per effect once the pool has grown to the burst.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "core/VariableAssets.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Prefab.h"
#include "platform/core/Time.h"
#include "presentation/SoundEffectSO.h"
#include "presentation/SoundManager.h"
#include "services/ObjectPooler.h"

using namespace engine;

namespace {

constexpr int kBurst = 64;
constexpr float kFrame = 1.f / 60.f;

std::unique_ptr<AudioClip> Thump() {
  std::vector<float> s(4410);
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.8f * std::exp(-float(i) / 600.f) * std::sin(0.013f * float(i));
  return AudioClip::Create("thump", std::move(s), 44100);
}

void BM_Burst64_SoundManager(benchmark::State& state) {
  SetLogToConsole(false);
  Time::Reset();
  Engine eng;
  Scene* scene = eng.SetScene(std::make_unique<Scene>("bench"));
  auto device = AudioDevice::CreateNull();
  auto clip = Thump();
  Prefab source("OneShot", [](GameObject& root) {
    auto* s = root.AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->spatialBlend = 1.f;
  });
  auto id = CreateAsset<game::GameObjectSO>("audio_source_id");
  id->Prefab = &source;
  auto effect = CreateAsset<game::SoundEffectSO>("thump");
  effect->audioClip = clip.get();
  effect->playTime = 0.2f;
  auto sfx = CreateAsset<game::FloatVariableRangeSO>("sfx");
  sfx->Value = 0.8f;
  GameObject* managers = scene->CreateGameObject("Managers");
  managers->SetActive(false);
  auto* pooler = managers->AddComponent<game::ObjectPooler>();
  pooler->pools.push_back({&source, 16});
  auto* sm = managers->AddComponent<game::SoundManager>();
  sm->audioSourceID = id.get();
  sm->sfxVolume = sfx.get();
  sm->onHitBody = {effect.get()};
  managers->SetActive(true);
  auto frame = [&] {
    for (int i = 0; i < kBurst; ++i) sm->PlayOnHitBody(Vector3(float(i % 8), 0, float(i / 8)));
    eng.Tick(kFrame);
  };
  // Grow the pool to the busiest moment: a burst every frame, each effect out for 0.2 s.
  for (int i = 0; i < 40; ++i) frame();
  bench::AllocScope allocs;
  for (auto _ : state) frame();
  state.counters["allocs/effect"] = double(allocs.Per(state.iterations())) / kBurst;
  state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_Burst64_SoundManager)->Unit(benchmark::kMicrosecond);

void BM_Burst64_BareSources(benchmark::State& state) {
  SetLogToConsole(false);
  Time::Reset();
  Engine eng;
  Scene* scene = eng.SetScene(std::make_unique<Scene>("bench"));
  auto device = AudioDevice::CreateNull();
  auto clip = Thump();
  std::vector<AudioSource*> sources;
  for (int i = 0; i < kBurst; ++i) {
    GameObject* go = scene->CreateGameObject("OneShot");
    go->transform()->SetPosition(Vector3(float(i % 8), 0, float(i / 8)));
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->spatialBlend = 1.f;
    sources.push_back(s);
  }
  auto frame = [&] {
    for (AudioSource* s : sources) {
      s->Stop();
      s->volume = 0.4f;
      s->clip = clip.get();
      s->time = 0.f;
      s->Play();
    }
    eng.Tick(kFrame);
  };
  for (int i = 0; i < 40; ++i) frame();
  for (auto _ : state) frame();
  state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_Burst64_BareSources)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
