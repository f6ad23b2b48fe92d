// The frame's fixed costs: dispatching Update, resuming waiting routines, and
// spawning from / returning to the object pool. Each reports heap allocations
// per operation; routine resumption and pool spawn/return must allocate nothing
// in steady state.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefab.h"
#include "platform/core/Time.h"
#include "services/ObjectPooler.h"

using namespace engine;

namespace {

class Spinner : public Component {
 public:
  float angle = 0;
  void Update() override { angle += Time::deltaTime; }
};

class Sleeper : public Component {
 public:
  Routine Loop() {
    for (;;) co_await NextFrame();
  }
};

void BM_UpdateDispatch10k(benchmark::State& state) {
  SetLogToConsole(false);
  Time::Reset();
  Engine eng;
  Scene* scene = eng.SetScene(std::make_unique<Scene>("bench"));
  for (int i = 0; i < 10000; ++i) scene->CreateGameObject("o")->AddComponent<Spinner>();
  eng.Tick(1.f / 60.f);
  bench::AllocScope allocs;
  for (auto _ : state) {
    scene->RunUpdate();
    benchmark::ClobberMemory();
  }
  state.counters["allocs/frame"] = double(allocs.Per(state.iterations()));
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_UpdateDispatch10k);

// The bare cost of the same work: a virtual call per object in a plain vector.
void BM_UpdateDispatch10kBareVirtual(benchmark::State& state) {
  std::vector<std::unique_ptr<Component>> comps;
  for (int i = 0; i < 10000; ++i) comps.push_back(std::make_unique<Spinner>());
  for (auto _ : state) {
    for (auto& c : comps) c->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_UpdateDispatch10kBareVirtual);

void BM_Resume10kRoutines(benchmark::State& state) {
  SetLogToConsole(false);
  Time::Reset();
  Engine eng;
  Scene* scene = eng.SetScene(std::make_unique<Scene>("bench"));
  for (int i = 0; i < 10000; ++i) {
    auto* s = scene->CreateGameObject("o")->AddComponent<Sleeper>();
    s->StartCoroutine(s->Loop());
  }
  ++Time::frameCount;
  scene->routines().Step();
  bench::AllocScope allocs;
  for (auto _ : state) {
    ++Time::frameCount;  // each step is a new frame, so every NextFrame wait is over
    scene->routines().Step();
  }
  state.counters["allocs/step"] = double(allocs.Per(state.iterations()));
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10kRoutines);

void BM_PoolSpawnReturn(benchmark::State& state) {
  SetLogToConsole(false);
  Time::Reset();
  Engine eng;
  Scene* scene = eng.SetScene(std::make_unique<Scene>("bench"));
  Prefab prefab("Spark", [](GameObject& root) {
    root.AddComponent<Spinner>();
    GameObject::Create("Trail", root.transform())->AddComponent<Spinner>();
  });
  auto* go = scene->CreateGameObject("Pooler");
  go->SetActive(false);
  auto* pooler = go->AddComponent<game::ObjectPooler>();
  pooler->pools.push_back({&prefab, 64});
  go->SetActive(true);
  // Warm up: let every queue and list reach its steady capacity.
  for (int i = 0; i < 1000; ++i) pooler->ReturnToPool(pooler->SpawnFromPool(&prefab, Vector3(1), math::identity), &prefab);
  eng.Tick(1.f / 60.f);
  bench::AllocScope allocs;
  for (auto _ : state) {
    GameObject* copy = pooler->SpawnFromPool(&prefab, Vector3(1, 2, 3), math::identity);
    pooler->ReturnToPool(copy, &prefab);
  }
  state.counters["allocs/op"] = double(allocs.Per(state.iterations()));
}
BENCHMARK(BM_PoolSpawnReturn);

}  // namespace

BENCHMARK_MAIN();
