// One physics step of a crowd of fighters: N dynamic capsules with frozen
// rotation, each carrying a trigger volume on a child object, on a floor inside
// four walls, all steered toward a point that circles the arena. The same scene
// runs once through our components (with the transform sync and the trigger
// and collision events) and once on bare Bullet (stepping, moving the trigger
// volumes, reading the poses and scanning the contacts), so the result is a
// ratio. The engine side also reports heap allocations per step.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
constexpr float kSpeed = 3.f;
constexpr float kHalfArena = 20.f;

Vector3 SpawnPoint(int i) {
  int perRow = 15;
  return Vector3(-14.f + 2.f * float(i % perRow), 1.f, -14.f + 2.f * float(i / perRow));
}

// The point everyone chases at step `k`.
Vector3 Target(int64_t k) {
  float a = float(k) * kStep * 0.5f;
  return Vector3(std::cos(a) * 8.f, 0.f, std::sin(a) * 8.f);
}

Vector3 Steer(const Vector3& from, const Vector3& to, float vy) {
  Vector3 d = to - from;
  d.y = 0;
  float len = std::sqrt(d.x * d.x + d.z * d.z);
  if (len > 1e-4f) d *= kSpeed / len;
  return Vector3(d.x, vy, d.z);
}

struct StaticBox {
  Vector3 pos, size;
};
const StaticBox kScenery[] = {
    {{0, -0.5f, 0}, {2 * kHalfArena, 1, 2 * kHalfArena}},  // floor
    {{kHalfArena, 1, 0}, {1, 2, 2 * kHalfArena}},         {{-kHalfArena, 1, 0}, {1, 2, 2 * kHalfArena}},
    {{0, 1, kHalfArena}, {2 * kHalfArena, 2, 1}},         {{0, 1, -kHalfArena}, {2 * kHalfArena, 2, 1}},
};
// The hit volume in front of each fighter, in its local space.
const Vector3 kVolumeOffset(0, 1.f, 0.8f);
const Vector3 kVolumeSize(0.6f, 0.6f, 0.6f);

void BM_PhysicsStep_Engine(benchmark::State& state) {
  const int n = int(state.range(0));
  SetLogToConsole(false);
  Time::Reset();
  Engine eng;
  eng.SetScene(std::make_unique<Scene>("bench"));
  PhysicsWorld world(eng);
  for (const StaticBox& s : kScenery) {
    GameObject* go = GameObject::Create("Wall");
    go->transform()->SetPosition(s.pos);
    go->AddComponent<BoxCollider>()->size = s.size;
  }
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < n; ++i) {
    GameObject* go = GameObject::Create("Fighter");
    go->transform()->SetPosition(SpawnPoint(i));
    auto* rb = go->AddComponent<Rigidbody>();
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->center = Vector3(0, 1, 0);
    GameObject* volume = GameObject::Create("HitVolume", go->transform());
    volume->transform()->SetLocalPosition(kVolumeOffset);
    auto* box = volume->AddComponent<BoxCollider>();
    box->size = kVolumeSize;
    box->isTrigger = true;
    bodies.push_back(rb);
  }
  int64_t k = 0;
  auto step = [&] {
    Vector3 target = Target(k++);
    for (Rigidbody* rb : bodies) rb->SetVelocity(Steer(rb->position(), target, rb->velocity().y));
    world.Step(kStep);
  };
  // Settle onto the floor and let every buffer reach its working size.
  for (int i = 0; i < 500; ++i) step();
  bench::AllocScope allocs;
  for (auto _ : state) step();
  state.counters["allocs/step"] = double(allocs.Per(state.iterations()));
  state.counters["manifolds"] = world.contactManifoldCount();
}
// Both sides step the same motion: the same number of steps from the same start.
BENCHMARK(BM_PhysicsStep_Engine)->Arg(50)->Arg(200)->Iterations(3000)->Unit(benchmark::kMicrosecond);

struct BareWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> bodies;
  std::vector<btCollisionObject*> volumes;
  std::vector<btTransform> poses;  // what a game would copy to its transforms

  ~BareWorld() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
};

void BM_PhysicsStep_BareBullet(benchmark::State& state) {
  const int n = int(state.range(0));
  BareWorld w;
  w.world.setGravity(btVector3(0, -9.81f, 0));
  for (const StaticBox& s : kScenery) {
    auto shape = std::make_unique<btBoxShape>(btVector3(s.size.x, s.size.y, s.size.z) * 0.5f);
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(shape.get());
    obj->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(s.pos.x, s.pos.y, s.pos.z)));
    w.world.addCollisionObject(obj.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    w.shapes.push_back(std::move(shape));
    w.objects.push_back(std::move(obj));
  }
  auto capsule = std::make_unique<btCapsuleShape>(0.5f, 1.f);
  auto volumeShape = std::make_unique<btBoxShape>(btVector3(kVolumeSize.x, kVolumeSize.y, kVolumeSize.z) * 0.5f);
  btVector3 inertia;
  capsule->calculateLocalInertia(1, inertia);
  for (int i = 0; i < n; ++i) {
    Vector3 p = SpawnPoint(i) + Vector3(0, 1, 0);
    auto body =
        std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, capsule.get(), inertia));
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    body->setAngularFactor(0);
    w.world.addRigidBody(body.get());
    auto volume = std::make_unique<btCollisionObject>();
    volume->setCollisionShape(volumeShape.get());
    volume->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
    volume->forceActivationState(DISABLE_DEACTIVATION);
    volume->setIgnoreCollisionCheck(body.get(), true);
    w.world.addCollisionObject(volume.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    w.bodies.push_back(body.get());
    w.volumes.push_back(volume.get());
    w.objects.push_back(std::move(body));
    w.objects.push_back(std::move(volume));
  }
  w.shapes.push_back(std::move(capsule));
  w.shapes.push_back(std::move(volumeShape));
  w.poses.resize(size_t(n));
  const btVector3 volumeOffset(kVolumeOffset.x, kVolumeOffset.y - 1.f, kVolumeOffset.z);
  int64_t k = 0;
  long long touching = 0;
  auto step = [&] {
    Vector3 target = Target(k++);
    for (int i = 0; i < n; ++i) {
      btRigidBody* b = w.bodies[size_t(i)];
      const btVector3& o = b->getWorldTransform().getOrigin();
      Vector3 v = Steer(Vector3(o.x(), o.y() - 1.f, o.z()), target, b->getLinearVelocity().y());
      b->setLinearVelocity(btVector3(v.x, v.y, v.z));
      b->activate();
      btTransform t = b->getWorldTransform();
      w.volumes[size_t(i)]->setWorldTransform(btTransform(t.getRotation(), t(volumeOffset)));
    }
    w.world.stepSimulation(kStep, 0, kStep);
    for (int i = 0; i < n; ++i) w.poses[size_t(i)] = w.bodies[size_t(i)]->getWorldTransform();
    int manifolds = w.dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) touching += w.dispatcher.getManifoldByIndexInternal(m)->getNumContacts() > 0;
  };
  for (int i = 0; i < 500; ++i) step();
  for (auto _ : state) step();
  benchmark::DoNotOptimize(touching);
  state.counters["manifolds"] = w.dispatcher.getNumManifolds();
}
BENCHMARK(BM_PhysicsStep_BareBullet)->Arg(50)->Arg(200)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
