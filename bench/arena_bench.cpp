// A chain reaction: 30 explosive crates of 8 pieces each, taken from the pool in
// a grid beside a ring of 20 fighters, set off from the middle so that the whole
// grid goes off within about a second. One iteration is one whole episode (spawn,
// 60 frames of 0.02 s with one physics step each, return to the pool). The same
// bodies run on bare Bullet with the same go-off times, so the result is a ratio
// per step. The engine side also reports heap allocations per explosion once the
// pool is warm.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "app/RegisterAllTypes.h"
#include "arena/ExplosiveInteractable.h"
#include "app/RegisterAllTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Prefab.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/AssetDatabase.h"
#include "services/ObjectPooler.h"

using namespace engine;

namespace {

constexpr int kProps = 30;
constexpr int kPieces = 8;
constexpr int kFighters = 20;
constexpr int kSteps = 60;
constexpr float kStep = 0.02f;
constexpr float kSpacing = 1.5f;

Vector3 PropPosition(int i) { return {(float(i % 6) - 2.5f) * kSpacing, 0.f, (float(i / 6) - 2.f) * kSpacing}; }
Vector3 FighterPosition(int i) {
  const float a = float(i) * 6.2831853f / float(kFighters);
  return {std::cos(a) * 6.5f, 0.f, std::sin(a) * 6.5f};
}
// The middle crate is set off by hand; the rest follow through the blasts.
constexpr int kFirst = 14;

void BM_ChainReaction_Engine(benchmark::State& state) {
  SetLogToConsole(false);
  Time::Reset();
  game::RegisterAllTypes();
  AssetDatabase db(BRAWLER_ASSET_DIR);
  AssetDatabase::SetMain(&db);
  db.LoadAll();
  Engine eng;
  Scene* scene = eng.SetScene(std::make_unique<Scene>("bench"));
  PhysicsWorld world(eng);
  GameObject* floor = scene->CreateGameObject("Floor");
  floor->transform()->SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->size = {40, 1, 40};
  for (int i = 0; i < kFighters; ++i) {
    GameObject* go = scene->CreateGameObject("Fighter");
    go->transform()->SetPosition(FighterPosition(i));
    go->AddComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeRotation;
    go->AddComponent<CapsuleCollider>()->center = {0, 1, 0};
  }
  Prefab* crate = db.FindPrefab("prefabs/props/explosive_crate");
  auto* pooler = scene->CreateGameObject("Pool")->AddComponent<game::ObjectPooler>();
  pooler->SetEnabled(false);
  pooler->pools = {{crate, kProps}};
  pooler->SetEnabled(true);

  std::vector<GameObject*> live(kProps);
  int exploded = 0;
  long long chainAllocs = 0;
  auto episode = [&] {
    for (int i = 0; i < kProps; ++i) live[size_t(i)] = pooler->SpawnFromPool(crate, PropPosition(i), math::identity);
    eng.Tick(kStep);
    // Only the explosions and the frames they run in count; spawning and returning are the pool's business.
    const long long before = bench::allocations.load();
    live[kFirst]->GetComponent<game::ExplosiveInteractable>()->DoShatterWithExplosion(nullptr);
    for (int s = 1; s < kSteps; ++s) eng.Tick(kStep);
    chainAllocs += bench::allocations.load() - before;
    for (GameObject* go : live) {
      exploded += go->GetComponent<game::ExplosiveInteractable>()->shattered;
      pooler->ReturnToPool(go, crate);
    }
  };
  for (int i = 0; i < 3; ++i) episode();  // warm the pool, the contact buffers and the delayed calls
  exploded = 0;
  chainAllocs = 0;
  bench::AllocScope allocs;
  for (auto _ : state) episode();
  state.counters["allocs/explosion"] = double(chainAllocs) / double(state.iterations()) / double(kProps);
  // Spawning and returning the 30 crates, which the pool and the physics world pay for, not the explosions.
  state.counters["allocs/episode"] = double(allocs.Per(state.iterations()));
  state.counters["exploded/episode"] = double(exploded) / double(state.iterations());
  state.counters["s/step"] = benchmark::Counter(double(state.iterations()) * kSteps,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  AssetDatabase::SetMain(nullptr);
}
BENCHMARK(BM_ChainReaction_Engine)->Unit(benchmark::kMillisecond);

// The same floor, fighters and pieces on bare Bullet: each crate's pieces rest until
// its go-off step (the hop count from the middle times 0.4 s), then get the same kind of push.
void BM_ChainReaction_BareBullet(benchmark::State& state) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity({0, -9.81f, 0});
  btBoxShape floorShape({20, 0.5f, 20});
  btCollisionObject floorObj;
  floorObj.setCollisionShape(&floorShape);
  floorObj.setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, -0.5f, 0}));
  world.addCollisionObject(&floorObj, btBroadphaseProxy::StaticFilter,
                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  btCapsuleShape capsule(0.5f, 1.f);
  btVector3 capsuleInertia;
  capsule.calculateLocalInertia(1, capsuleInertia);
  std::vector<std::unique_ptr<btRigidBody>> fighters;
  for (int i = 0; i < kFighters; ++i) {
    Vector3 p = FighterPosition(i);
    auto body =
        std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &capsule, capsuleInertia));
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, 1.f, p.z}));
    body->setAngularFactor(0);
    world.addRigidBody(body.get());
    fighters.push_back(std::move(body));
  }
  btBoxShape pieceShape({0.24f, 0.24f, 0.24f});
  btVector3 pieceInertia;
  pieceShape.calculateLocalInertia(0.6f, pieceInertia);
  struct Piece {
    std::unique_ptr<btRigidBody> body;
    btTransform home;
    int goOff;
  };
  std::vector<Piece> pieces;
  const Vector3 middle = PropPosition(kFirst);
  for (int i = 0; i < kProps; ++i) {
    const Vector3 at = PropPosition(i);
    const int hops = int(std::ceil(glm::distance(at, middle) / 3.f));
    for (int k = 0; k < kPieces; ++k) {
      btTransform home(btQuaternion::getIdentity(),
                       {at.x - 0.25f + 0.5f * float(k & 1), 0.25f + 0.5f * float((k >> 1) & 1),
                        at.z - 0.25f + 0.5f * float((k >> 2) & 1)});
      auto body = std::make_unique<btRigidBody>(
          btRigidBody::btRigidBodyConstructionInfo(0.6f, nullptr, &pieceShape, pieceInertia));
      body->setWorldTransform(home);
      world.addRigidBody(body.get());
      pieces.push_back({std::move(body), home, 1 + hops * 20});
    }
  }
  auto rest = [&](Piece& p) {
    p.body->setWorldTransform(p.home);
    p.body->setLinearVelocity({0, 0, 0});
    p.body->setAngularVelocity({0, 0, 0});
    p.body->setCollisionFlags(p.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    p.body->setActivationState(ISLAND_SLEEPING);
  };
  unsigned seed = 1;
  auto scatter = [&] { return float((seed = seed * 1103515245u + 12345u) >> 16 & 0x7fff) / 32767.f * 4.f - 2.f; };
  std::vector<btTransform> poses(pieces.size());
  auto episode = [&] {
    for (Piece& p : pieces) rest(p);
    for (int s = 0; s < kSteps; ++s) {
      for (Piece& p : pieces) {
        if (p.goOff != s) continue;
        p.body->setCollisionFlags(p.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        p.body->activate(true);
        p.body->applyCentralImpulse(btVector3(scatter(), scatter(), scatter()) * -3.f);
      }
      world.stepSimulation(kStep, 0, kStep);
      for (size_t i = 0; i < pieces.size(); ++i) poses[i] = pieces[i].body->getWorldTransform();
    }
  };
  for (int i = 0; i < 3; ++i) episode();
  for (auto _ : state) episode();
  benchmark::DoNotOptimize(poses.data());
  state.counters["s/step"] = benchmark::Counter(double(state.iterations()) * kSteps,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  for (Piece& p : pieces) world.removeRigidBody(p.body.get());
  for (auto& f : fighters) world.removeRigidBody(f.get());
  world.removeCollisionObject(&floorObj);
}
BENCHMARK(BM_ChainReaction_BareBullet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
