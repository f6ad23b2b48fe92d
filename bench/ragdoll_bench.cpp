// Twenty ragdolls falling at once onto a floor: eleven jointed bodies each
// (hips, chest, head, arms and legs in two parts), cone-twist joints at the
// hips, shoulders, neck and waist, hinges at the elbows and knees. The same
// bodies and constraints run once through our components (Rigidbody, the
// colliders and Joint on a bone hierarchy, with the transform sync) and once on
// bare Bullet, over the same 300 steps of the fall, so the result is a ratio.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
constexpr int kRagdolls = 20;
constexpr int kSteps = 300;

struct Bone {
  const char* name;
  int parent;      // index in kBones, -1 for the hips
  Vector3 offset;  // from the parent bone
  float length;    // capsule hanging down from the bone; 0 for a box
  float radius;
  Vector3 boxSize;  // for the hips and chest
  float mass;
  bool hinge;
};
const Bone kBones[] = {
    {"Hips", -1, {0, 0.95f, 0}, 0, 0, {0.34f, 0.22f, 0.22f}, 3.f, false},
    {"Chest", 0, {0, 0.34f, 0}, 0, 0, {0.42f, 0.36f, 0.22f}, 2.5f, false},
    {"Head", 1, {0, 0.32f, 0}, 0, 0.14f, {0, 0, 0}, 0.8f, false},
    {"UpperArm_R", 1, {0.22f, 0.18f, 0}, 0.28f, 0.06f, {0, 0, 0}, 0.5f, false},
    {"Elbow_R", 3, {0, -0.28f, 0}, 0.26f, 0.05f, {0, 0, 0}, 0.4f, true},
    {"UpperArm_L", 1, {-0.22f, 0.18f, 0}, 0.28f, 0.06f, {0, 0, 0}, 0.5f, false},
    {"Elbow_L", 5, {0, -0.28f, 0}, 0.26f, 0.05f, {0, 0, 0}, 0.4f, true},
    {"UpperLeg_R", 0, {0.11f, -0.06f, 0}, 0.42f, 0.08f, {0, 0, 0}, 1.f, false},
    {"LowerLeg_R", 7, {0, -0.42f, 0}, 0.4f, 0.07f, {0, 0, 0}, 0.7f, true},
    {"UpperLeg_L", 0, {-0.11f, -0.06f, 0}, 0.42f, 0.08f, {0, 0, 0}, 1.f, false},
    {"LowerLeg_L", 9, {0, -0.42f, 0}, 0.4f, 0.07f, {0, 0, 0}, 0.7f, true},
};
constexpr int kBoneCount = int(sizeof(kBones) / sizeof(kBones[0]));

Vector3 Origin(int r) { return Vector3(-9.f + 2.f * float(r % 10), 2.f + 0.5f * float(r / 10), float(r / 10) * 3.f); }

Vector3 RestPosition(int b) {
  Vector3 p(0.f);
  for (; b >= 0; b = kBones[b].parent) p += kBones[b].offset;
  return p;
}

// The collider's centre relative to its bone.
Vector3 Centre(const Bone& b) {
  if (b.length > 0) return Vector3(0, -b.length / 2, 0);
  if (b.radius > 0) return Vector3(0, 0.12f, 0);
  return Vector3(0, 0.05f, 0);
}

void BM_RagdollFall_Engine(benchmark::State& state) {
  SetLogToConsole(false);
  Time::Reset();
  Engine eng;
  eng.SetScene(std::make_unique<Scene>("bench"));
  PhysicsWorld world(eng);
  GameObject* floor = GameObject::Create("Floor");
  floor->transform()->SetPosition(Vector3(0, -0.5f, 0));
  floor->AddComponent<BoxCollider>()->size = Vector3(60, 1, 60);
  for (int r = 0; r < kRagdolls; ++r) {
    std::vector<GameObject*> bones;
    std::vector<Rigidbody*> bodies;
    for (int b = 0; b < kBoneCount; ++b) {
      const Bone& bone = kBones[b];
      Transform* parent = bone.parent < 0 ? nullptr : bones[size_t(bone.parent)]->transform();
      GameObject* go = parent ? GameObject::Create(bone.name, parent) : GameObject::Create(bone.name);
      if (parent)
        go->transform()->SetLocalPosition(bone.offset);
      else
        go->transform()->SetPosition(Origin(r) + bone.offset);
      auto* rb = go->AddComponent<Rigidbody>();
      rb->SetMass(bone.mass);
      if (bone.length > 0) {
        auto* c = go->AddComponent<CapsuleCollider>();
        c->center = Centre(bone);
        c->radius = bone.radius;
        c->height = bone.length + bone.radius;
      } else if (bone.radius > 0) {
        auto* c = go->AddComponent<SphereCollider>();
        c->center = Centre(bone);
        c->radius = bone.radius;
      } else {
        auto* c = go->AddComponent<BoxCollider>();
        c->center = Centre(bone);
        c->size = bone.boxSize;
      }
      if (parent) {
        // Set up before the joint wakes, so it reads its frame from this pose.
        go->SetActive(false);
        auto* j = go->AddComponent<Joint>();
        j->connectedBody = bodies[size_t(bone.parent)];
        j->kind = bone.hinge ? Joint::Kind::Hinge : Joint::Kind::ConeTwist;
        j->axis = bone.hinge ? Vector3(1, 0, 0) : Vector3(0, -1, 0);
        go->SetActive(true);
      }
      bones.push_back(go);
      bodies.push_back(rb);
    }
  }
  bench::AllocScope allocs;
  for (auto _ : state) world.Step(kStep);
  state.counters["allocs/step"] = double(allocs.Per(state.iterations()));
  state.counters["bodies"] = world.bodyCount();
  state.counters["manifolds"] = world.contactManifoldCount();
}
BENCHMARK(BM_RagdollFall_Engine)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

struct BareWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  ~BareWorld() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
};

btVector3 Bt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }

void BM_RagdollFall_BareBullet(benchmark::State& state) {
  BareWorld w;
  w.world.setGravity(btVector3(0, -9.81f, 0));
  auto& floorShape = w.shapes.emplace_back(std::make_unique<btBoxShape>(btVector3(30, 0.5f, 30)));
  auto& floor = w.bodies.emplace_back(
      std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, floorShape.get())));
  floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
  w.world.addRigidBody(floor.get());
  for (int r = 0; r < kRagdolls; ++r) {
    std::vector<btRigidBody*> bodies;
    for (int b = 0; b < kBoneCount; ++b) {
      const Bone& bone = kBones[b];
      btCollisionShape* shape;
      if (bone.length > 0)
        shape = new btCapsuleShape(bone.radius, bone.length + bone.radius - 2 * bone.radius);
      else if (bone.radius > 0)
        shape = new btSphereShape(bone.radius);
      else
        shape = new btBoxShape(Bt(bone.boxSize * 0.5f));
      w.shapes.emplace_back(shape);
      btVector3 inertia;
      shape->calculateLocalInertia(bone.mass, inertia);
      auto& body = w.bodies.emplace_back(
          std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(bone.mass, nullptr, shape, inertia)));
      const Vector3 bonePos = Origin(r) + RestPosition(b) - kBones[0].offset;
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(bonePos + Centre(bone))));
      body->setSleepingThresholds(0.05f, 0.05f);
      w.world.addRigidBody(body.get());
      bodies.push_back(body.get());
      if (bone.parent < 0) continue;
      btRigidBody* parent = bodies[size_t(bone.parent)];
      // The joint sits at the bone; frames in each body's space.
      btTransform pivot(btQuaternion::getIdentity(), Bt(bonePos));
      if (bone.hinge)
        pivot.setRotation(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));  // z onto x
      else
        pivot.setRotation(btQuaternion(btVector3(0, 0, 1), -SIMD_HALF_PI));  // x onto -y
      btTransform inA = body->getWorldTransform().inverse() * pivot;
      btTransform inB = parent->getWorldTransform().inverse() * pivot;
      btTypedConstraint* joint;
      if (bone.hinge) {
        auto* h = new btHingeConstraint(*body, *parent, inA, inB);
        h->setLimit(-10 * SIMD_RADS_PER_DEG, 120 * SIMD_RADS_PER_DEG);
        joint = h;
      } else {
        auto* c = new btConeTwistConstraint(*body, *parent, inA, inB);
        c->setLimit(30 * SIMD_RADS_PER_DEG, 30 * SIMD_RADS_PER_DEG, 20 * SIMD_RADS_PER_DEG);
        joint = c;
      }
      w.joints.emplace_back(joint);
      w.world.addConstraint(joint, true);
    }
  }
  long long touching = 0;
  for (auto _ : state) {
    w.world.stepSimulation(kStep, 0, kStep);
    // What our world does after each step: read every dynamic pose back and
    // look at the contacts (its collision events come from them).
    for (auto& b : w.bodies) benchmark::DoNotOptimize(b->getWorldTransform());
    int manifolds = w.dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) touching += w.dispatcher.getManifoldByIndexInternal(m)->getNumContacts() > 0;
  }
  benchmark::DoNotOptimize(touching);
  state.counters["bodies"] = double(w.bodies.size() - 1);
  state.counters["manifolds"] = w.dispatcher.getNumManifolds();
}
BENCHMARK(BM_RagdollFall_BareBullet)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
