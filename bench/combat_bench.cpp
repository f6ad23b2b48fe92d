// Hit resolution: accepted contacts per second through the full hit rule,
// beside the bare cost of what a hit must do at least (copy the ability record
// into the record it keeps per target and subtract the damage). Both report heap
// allocations per contact: none on either side once a target has its record.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "combat/AnimatorCastColliderHelp.h"
#include "combat/CastCollider.h"
#include "combat/CombatTypes.h"
#include "combat/EntityCasting.h"
#include "core/CoreTypes.h"
#include "core/EntityMovement.h"
#include "core/EntityStats.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerTargetManager.h"
#include "presentation/AnimatorVisualHelper.h"
#include "services/ObjectPooler.h"

using namespace engine;
using namespace game;

namespace {

engine::Collider* MakeTarget(Scene* scene, float x) {
  GameObject* go = scene->CreateGameObject("Target");
  go->tag = "Enemy";
  go->transform()->SetPosition(Vector3(x, 0, 1));
  auto* stats = go->AddComponent<EntityStats>();
  stats->health = 1 << 30;
  return go->AddComponent<CapsuleCollider>();
}

// Two targets touched in turn, so that every contact passes the last-target filter.
void BM_HitResolution(benchmark::State& state) {
  SetLogToConsole(false);
  Time::Reset();
  RegisterCoreTypes();
  RegisterCombatTypes();
  Engine eng;
  Scene* scene = eng.SetScene(std::make_unique<Scene>("bench"));
  GameObject* attacker = scene->CreateGameObject("Player");
  attacker->tag = "Player";
  auto* casting = attacker->AddComponent<EntityCasting>();
  GameObject* volumeGo = scene->CreateGameObject("Volume");
  volumeGo->transform()->SetParent(attacker->transform(), false);
  auto* volume = volumeGo->AddComponent<CastCollider>();
  auto ability = CreateAsset<AbilityFunctional>("Jab");
  ability->shieldDmg = 1;
  ability->Stuns = state.range(0) != 0;
  ability->stunTime = 0.f;
  auto augment = CreateAsset<AugmentSO>("Electric");
  augment->augmentType = AugmentSO::AugmentType::Electric;
  volume->AssignAbility(0.5f, casting, ability.get(), state.range(0) ? augment.get() : nullptr, 0);
  engine::Collider* targets[2] = {MakeTarget(scene, -1), MakeTarget(scene, 1)};
  eng.Tick(1.f / 60.f);
  for (engine::Collider* t : targets) t->GetComponent<EntityStats>()->shield = 0;
  // Warm-up: the first contact on each target creates its per-hit record.
  volume->Main(targets[0]);
  volume->Main(targets[1]);

  bench::AllocScope allocs;
  long long n = 0;
  for (auto _ : state) {
    volume->Main(targets[n & 1]);
    ++n;
  }
  state.counters["allocs_per_contact"] = double(allocs.Per(n));
  state.counters["contacts_per_s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HitResolution)->Arg(0)->Arg(1)->ArgName("augmented");

// The floor: the ability copied into the hit's kept record (as the hit rule
// does once a target has one) and the subtraction; no allocation, like the rule's.
void BM_BareAbilityCopy(benchmark::State& state) {
  AbilitySO ability;
  AbilitySO record(ability);
  int health = 1 << 30;
  long long n = 0;
  bench::AllocScope allocs;
  for (auto _ : state) {
    record = ability;
    benchmark::DoNotOptimize(&record);
    health -= record.shieldDmg;
    ++n;
  }
  benchmark::DoNotOptimize(health);
  state.counters["allocs_per_contact"] = double(allocs.Per(n));
  state.counters["contacts_per_s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareAbilityCopy);

}  // namespace

BENCHMARK_MAIN();
