// The enemies' own thinking: one frame of N enemies running their decision
// loops, movers, slots and stats against one player. No physics world and no
// navigation mesh exist, so neither step is part of the cost; compare with
// BM_Crowd_BareDetour of the navigation benchmark, the pathfinding it drives.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "ai/AIAttackManager.h"
#include "ai/AIBasicMovement.h"
#include "ai/AIStats.h"
#include "ai/AITypes.h"
#include "combat/CombatTypes.h"
#include "combat/EntityCasting.h"
#include "core/CoreTypes.h"
#include "core/EntityActionManager.h"
#include "core/EntityAirThrowability.h"
#include "core/EntityAttackManager.h"
#include "core/GameStateManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "player/PlayerMovement.h"
#include "player/PlayerStats.h"
#include "player/PlayerTypes.h"

using namespace engine;
using namespace game;

namespace {

/// Uses a slot without casting: the cast itself is the combat benchmark's concern.
class QuietAbility : public AbilityFunctional {
 public:
  void Activate(GameObject*, AugmentSO*) override {}
};

// `loadout` and `behaviours` are plain pointers into objects that `assets` owns. Each asset is
// held through its own `unique_ptr`, so the pointers stay good while the vector grows, but
// dropping an entry from `assets` leaves them dangling.
struct World {
  std::unique_ptr<AnimatorController> controller;
  std::vector<std::unique_ptr<DataAsset>> assets;
  EntityAbilityList* loadout = nullptr;
  std::vector<EntityCombatBehaviours*> behaviours;
};

// The `Animator` goes on a child of `root`, not on `root` itself. Every model shares the one
// controller, so changing it changes the whole crowd.
GameObject* Model(Scene* scene, GameObject* root, AnimatorController* c) {
  GameObject* model = scene->CreateGameObject("Model");
  model->transform()->SetParent(root->transform(), false);
  model->AddComponent<Animator>()->SetController(c);
  return model;
}

// Assets come first, because the components built afterwards keep raw pointers to them.
void Build(Scene* scene, World& w, int enemies) {
  w.controller = CreateAsset<AnimatorController>("Fighter");
  w.controller->AddParameter("MovementAmount", AnimatorParameterType::Float);
  w.controller->AddParameter("Grabbed", AnimatorParameterType::Bool);
  w.controller->AddLayer("Base");
  // The state is given no clip here, unlike the states of the animation benchmark.
  w.controller->AddState(0, "SimpleLocomotion");
  w.controller->layers[0].defaultState = "SimpleLocomotion";

  auto list = CreateAsset<EntityAbilityList>("Loadout");
  const char* names[] = {"Jab", "Hook", "Block", "Parry", "Grab", "Dodge"};
  for (int i = 0; i < 6; ++i) {
    auto a = CreateAsset<QuietAbility>();
    a->name = names[i];
    // Ranges run from 1 for Jab to 6 for Dodge, so distance affects which abilities can reach.
    // Only Hook, at index 1, air throws.
    a->attackRange = 1.f + float(i);
    a->cooldownTime = 0.5f;
    a->AirThrows = i == 1;
    // The raw pointer has to be taken before the move below, which leaves `a` empty.
    list->AbilityList.push_back(a.get());
    w.assets.push_back(std::move(a));
  }
  // Keeps one augment entry per ability, so both lists can be indexed by the same slot.
  list->augmentList.resize(list->AbilityList.size());
  list->abilitySlots = int(list->AbilityList.size());
  w.loadout = list.get();
  w.assets.push_back(std::move(list));
  // Kind 0 blocks, parries, grabs and dodges, kind 1 has combos and kind 2 is ranged.
  for (int kind = 0; kind < 3; ++kind) {
    auto b = CreateAsset<EntityCombatBehaviours>();
    b->attackTime = 0.5f;
    b->combos = kind == 1;
    b->isRanged = kind == 2;
    b->blocks = b->parries = b->grabs = b->dodges = kind == 0;
    b->blockTime = 1.f;
    w.behaviours.push_back(b.get());
    w.assets.push_back(std::move(b));
  }

  scene->CreateGameObject("GameState")->AddComponent<GameStateManager>()->gameState = GameStateManager::GameState::Play;
  GameObject* player = scene->CreateGameObject("Player");
  player->tag = "Player";
  Model(scene, player, w.controller.get());
  player->AddComponent<EntityBase>();
  player->AddComponent<PlayerStats>();
  player->AddComponent<EntityCasting>();
  player->AddComponent<PlayerMovement>();

  for (int i = 0; i < enemies; ++i) {
    GameObject* e = scene->CreateGameObject("Enemy");
    e->tag = "Enemy";
    // Spreads the enemies over ten rings around the origin. Enemy 13 stands at angle 9.1 on radius
    // 4; enemies ten apart share a ring but differ by 7 radians, a little over a full turn, so
    // they don't coincide.
    const float angle = float(i) * 0.7f;
    const float radius = 1.f + float(i % 10);
    e->transform()->SetPosition(Vector3(std::cos(angle) * radius, 0, std::sin(angle) * radius));
    Model(scene, e, w.controller.get());
    e->AddComponent<EntityBase>();
    e->AddComponent<AIStats>();
    e->AddComponent<EntityCasting>();
    auto* attack = e->AddComponent<EntityAttackManager>();
    attack->entityAbilityList = w.loadout;
    // Deals the three kinds out in turn: 200 enemies give 67, 67 and 66.
    attack->entityCombatBehaviours = w.behaviours[size_t(i % 3)];
    e->AddComponent<EntityActionManager>();
    e->AddComponent<EntityAirThrowability>();
    e->AddComponent<NavMeshAgent>();
    auto* mover = e->AddComponent<AIBasicMovement>();
    e->AddComponent<AIAttackManager>()->InjectMovement(mover);
  }
}

void BM_EnemyLogic(benchmark::State& state) {
  SetLogToConsole(false);
  Time::Reset();
  RegisterCoreTypes();
  RegisterCombatTypes();
  RegisterPlayerTypes();
  RegisterAITypes();
  Engine eng;
  Scene* scene = eng.SetScene(std::make_unique<Scene>("bench"));
  World w;
  Build(scene, w, int(state.range(0)));
  // Settle: first-active steps, slot set-up and the first picks.
  for (int i = 0; i < 120; ++i) eng.Tick(1.f / 60.f);

  // Taken after the settling frames, so set-up allocations stay out of the count.
  bench::AllocScope allocs;
  long long frames = 0;
  for (auto _ : state) {
    eng.Tick(1.f / 60.f);
    ++frames;
  }
  // `Per` divides whole numbers, so 900 allocations over 600 frames report 1, and fewer than 600
  // report 0.
  state.counters["allocs_per_frame"] = double(allocs.Per(frames));
  // A static pointer outlives this function, while the engine and its scene do not.
  GameStateManager::Instance = nullptr;
}
// The fixed count makes each run cover the same 600 frames, ten simulated seconds, instead of a
// length picked from the measured speed.
BENCHMARK(BM_EnemyLogic)->Arg(200)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
