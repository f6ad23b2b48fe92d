// Bodies: force modes, explosion force, torque, freezes, switching kinematic on
// a moving body, pose write-back, collision detection switches and copies.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/core/Prefab.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

using namespace engine;
using physics_test::PhysicsTest;
using physics_test::Recorder;

namespace {

struct Ball {
  GameObject* go;
  Rigidbody* rb;
};

Ball MakeBall(const Vector3& pos, float mass = 1.f, bool gravity = false) {
  GameObject* go = GameObject::Create("Ball");
  go->transform()->SetPosition(pos);
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetMass(mass);
  rb->SetUseGravity(gravity);
  go->AddComponent<SphereCollider>();
  return {go, rb};
}

void ExpectVec(const Vector3& got, const Vector3& want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

}  // namespace

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirOwnRules) {
  const float dt = Time::fixedDeltaTime;
  struct Case {
    ForceMode mode;
    float mass;
    float expectedDv;  // for a push of 10 along +x over one step
  } cases[] = {
      {ForceMode::Impulse, 2.f, 10.f / 2.f},
      {ForceMode::VelocityChange, 2.f, 10.f},
      {ForceMode::Force, 2.f, 10.f / 2.f * dt},
      {ForceMode::Acceleration, 2.f, 10.f * dt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    Ball b = MakeBall(Vector3(0, 0, 0), c.mass);
    b.rb->AddForce(Vector3(10, 0, 0), c.mode);
    Steps(1);
    EXPECT_NEAR(b.rb->velocity().x, c.expectedDv, 1e-3f);
    // Force and acceleration act for one step only.
    Steps(1);
    EXPECT_NEAR(b.rb->velocity().x, c.expectedDv, 1e-3f);
    EXPECT_GT(b.go->transform()->position().x, 0.f);
    DestroyImmediate(b.go);
  }
}

TEST_F(PhysicsTest, ExplosionForcePushesAwayAndFadesWithDistance) {
  Ball nearBall = MakeBall(Vector3(1, 0, 0));
  Ball farBall = MakeBall(Vector3(0, 0, 3));
  Ball outside = MakeBall(Vector3(-6, 0, 0));
  for (Ball* b : {&nearBall, &farBall, &outside})
    b->rb->AddExplosionForce(10.f, Vector3(0, 0, 0), 5.f, 0.f, ForceMode::Impulse);
  EXPECT_NEAR(nearBall.rb->velocity().x, 10.f * (1.f - 1.f / 5.f), 1e-3f);
  EXPECT_NEAR(farBall.rb->velocity().z, 10.f * (1.f - 3.f / 5.f), 1e-3f);
  ExpectVec(outside.rb->velocity(), Vector3(0.f));

  // The upwards modifier lifts what it pushes.
  Ball lifted = MakeBall(Vector3(2, 0, 0));
  lifted.rb->AddExplosionForce(10.f, Vector3(0, 0, 0), 0.f, 2.f, ForceMode::Impulse);
  EXPECT_GT(lifted.rb->velocity().y, 1.f);
  EXPECT_GT(lifted.rb->velocity().x, 1.f);
}

TEST_F(PhysicsTest, TorqueSpinsAndRotationFreezesHold) {
  Ball b = MakeBall(Vector3(0, 0, 0));
  b.rb->AddTorque(Vector3(0, 1, 0), ForceMode::VelocityChange);
  Steps(5);
  EXPECT_NEAR(b.rb->angularVelocity().y, 1.f, 0.05f);
  EXPECT_GT(std::abs(math::Angle(b.go->transform()->rotation(), Quaternion(1, 0, 0, 0))), 1.f);

  // A capsule with frozen rotation stays upright when struck off its centre.
  GameObject* fighter = GameObject::Create("Fighter");
  auto* rb = fighter->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetFreezeRotation(true);
  fighter->AddComponent<CapsuleCollider>();
  rb->AddForceAtPosition(Vector3(5, 0, 0), Vector3(0, 1, 0), ForceMode::Impulse);
  Steps(10);
  EXPECT_GT(rb->velocity().x, 1.f);
  ExpectVec(rb->angularVelocity(), Vector3(0.f));
  EXPECT_NEAR(math::Angle(fighter->transform()->rotation(), Quaternion(1, 0, 0, 0)), 0.f, 0.01f);

  // A frozen position axis keeps a falling body at its height.
  Ball pinned = MakeBall(Vector3(5, 3, 0), 1.f, true);
  pinned.rb->SetConstraints(RigidbodyConstraints::FreezePositionY);
  Tick(0.5f);
  EXPECT_NEAR(pinned.go->transform()->position().y, 3.f, 1e-4f);
}

TEST_F(PhysicsTest, SwitchingKinematicOnAMovingBody) {
  GameObject* floor = Make("Floor", Vector3(0, -0.5f, 0));
  floor->AddComponent<BoxCollider>()->size = Vector3(40, 1, 40);
  Ball b = MakeBall(Vector3(0, 2, 0), 1.f, true);
  b.rb->SetVelocity(Vector3(5, 0, 0));
  Steps(10);
  float xMoving = b.go->transform()->position().x;
  EXPECT_GT(xMoving, 0.5f);

  // Kinematic: motion drops, gravity and forces stop acting, the transform leads.
  b.rb->SetVelocity(Vector3(0.f));
  b.rb->SetKinematic(true);
  ExpectVec(b.rb->velocity(), Vector3(0.f));
  b.rb->AddForce(Vector3(100, 0, 0), ForceMode::Impulse);
  Vector3 held = b.go->transform()->position();
  Steps(20);
  ExpectVec(b.go->transform()->position(), held);
  b.go->transform()->SetPosition(Vector3(-3, 3, 0));
  Steps(2);
  ExpectVec(b.rb->position(), Vector3(-3, 3, 0));

  // Back to dynamic: starts where the transform is, at rest, and falls.
  b.rb->SetKinematic(false);
  ExpectVec(b.rb->velocity(), Vector3(0.f));
  Steps(1);
  EXPECT_LT(b.go->transform()->position().y, 3.f);
  EXPECT_NEAR(b.go->transform()->position().x, -3.f, 1e-3f);
  Tick(2.f);
  EXPECT_NEAR(b.go->transform()->position().y, 0.5f, 0.05f);  // landed on the floor

  // Off and straight back within one frame clears whatever motion it had.
  b.rb->SetVelocity(Vector3(0, 0, 8));
  b.rb->SetKinematic(true);
  b.rb->SetKinematic(false);
  ExpectVec(b.rb->velocity(), Vector3(0.f));
}

TEST_F(PhysicsTest, KinematicBodyPushesDynamicOnes) {
  GameObject* pusher = Make("Pusher", Vector3(-2, 0, 0));
  pusher->AddComponent<Rigidbody>()->SetKinematic(true);
  pusher->AddComponent<BoxCollider>();
  Ball b = MakeBall(Vector3(0, 0, 0));
  auto* rec = b.go->AddComponent<Recorder>();
  for (int i = 0; i < 60; ++i) {
    pusher->transform()->Translate(Vector3(0.05f, 0, 0));
    engine.Tick(1.f / 60.f);
  }
  EXPECT_GT(b.go->transform()->position().x, pusher->transform()->position().x + 0.9f);
  EXPECT_EQ(rec->collisionEnters, 1);
}

TEST_F(PhysicsTest, AKinematicBodyThatGainsAColliderPushesLikeOneBuiltWithIt) {
  // A body with nothing to touch waits outside the physics step, as a living fighter's bones do.
  GameObject* pusher = Make("Pusher", Vector3(-2, 0, 0));
  pusher->AddComponent<Rigidbody>()->SetKinematic(true);
  auto* box = pusher->AddComponent<BoxCollider>();
  box->SetEnabled(false);
  Ball b = MakeBall(Vector3(0, 0, 0));
  auto* rec = b.go->AddComponent<Recorder>();
  Tick(3.f);  // long enough for the ball to fall asleep
  box->SetEnabled(true);
  for (int i = 0; i < 60; ++i) {
    pusher->transform()->Translate(Vector3(0.05f, 0, 0));
    engine.Tick(1.f / 60.f);
  }
  EXPECT_GT(b.go->transform()->position().x, pusher->transform()->position().x + 0.9f);
  EXPECT_EQ(rec->collisionEnters, 1);
}

TEST_F(PhysicsTest, BodiesJoiningAfterOthersLeftBehaveAsTheirOwnSettingsSay) {
  GameObject* floor = Make("Floor", Vector3(0, -0.5f, 0));
  floor->AddComponent<BoxCollider>()->size = Vector3(20, 1, 20);
  // Leavers of every kind: a kinematic body with a trigger below it, and a body switched
  // off in the frame a setting changed.
  GameObject* holder = Make("Holder", Vector3(5, 1, 0));
  holder->AddComponent<Rigidbody>()->SetKinematic(true);
  holder->AddComponent<BoxCollider>();
  Make("Sensor", Vector3(5, 1, 0), holder->transform())->AddComponent<SphereCollider>()->isTrigger = true;
  Ball changed = MakeBall(Vector3(-5, 3, 0));
  Steps(2);
  holder->SetActive(false);
  changed.rb->SetMass(5.f);
  changed.go->SetActive(false);
  Ball b = MakeBall(Vector3(0, 3, 0), 1.f, true);
  auto* rec = b.go->AddComponent<Recorder>();
  GameObject* sensor = Make("Sensor", Vector3(0, 0.5f, 0));
  sensor->AddComponent<Rigidbody>()->SetKinematic(true);
  sensor->AddComponent<SphereCollider>()->isTrigger = true;
  Tick(2.f);
  EXPECT_NEAR(b.go->transform()->position().y, 0.5f, 0.05f);  // fell and came to rest on the floor
  EXPECT_EQ(rec->collisionEnters, 1);
  EXPECT_EQ(rec->triggerEnters, 1);
}

TEST_F(PhysicsTest, DynamicPoseWritesBackAndTransformMovesTeleport) {
  Ball b = MakeBall(Vector3(0, 10, 0), 1.f, true);
  Tick(0.5f);
  float y = b.go->transform()->position().y;
  EXPECT_LT(y, 9.f);
  EXPECT_NEAR(b.rb->position().y, y, 1e-5f);
  b.go->transform()->SetPosition(Vector3(4, 20, 0));
  Steps(1);
  EXPECT_NEAR(b.go->transform()->position().x, 4.f, 1e-4f);
  EXPECT_GT(b.go->transform()->position().y, 19.f);
}

TEST_F(PhysicsTest, DetectCollisionsAndContinuousDetection) {
  // With detection off a body falls through the floor.
  GameObject* floor = Make("Floor", Vector3(0, -0.5f, 0));
  floor->AddComponent<BoxCollider>()->size = Vector3(40, 1, 40);
  Ball ghost = MakeBall(Vector3(0, 1, 0), 1.f, true);
  ghost.rb->SetDetectCollisions(false);
  Tick(1.f);
  EXPECT_LT(ghost.go->transform()->position().y, -1.f);

  // A fast projectile crosses a thin wall in one step unless it sweeps its path.
  GameObject* wall = Make("Wall", Vector3(5, 5, 0));
  wall->AddComponent<BoxCollider>()->size = Vector3(0.1f, 4, 4);
  for (CollisionDetectionMode mode : {CollisionDetectionMode::Discrete, CollisionDetectionMode::ContinuousDynamic}) {
    SCOPED_TRACE(int(mode));
    Ball shot = MakeBall(Vector3(3.5f, 5, 0));
    shot.go->GetComponent<SphereCollider>()->radius = 0.1f;
    shot.rb->SetCollisionDetectionMode(mode);
    shot.rb->SetVelocity(Vector3(150, 0, 0));
    Steps(3);
    if (mode == CollisionDetectionMode::Discrete)
      EXPECT_GT(shot.go->transform()->position().x, 6.f);
    else
      EXPECT_LT(shot.go->transform()->position().x, 5.f);
    DestroyImmediate(shot.go);
  }
}

TEST_F(PhysicsTest, CopiesGetTheirOwnBodies) {
  RegisterPhysicsTypes();
  Ball original = MakeBall(Vector3(0, 0, 0));
  original.rb->SetVelocity(Vector3(0, 0, 2));
  GameObject* copy = Instantiate(*original.go, Vector3(5, 0, 0), Quaternion(1, 0, 0, 0));
  auto* rb = copy->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  ASSERT_NE(rb, original.rb);
  EXPECT_EQ(copy->GetComponent<SphereCollider>()->attachedRigidbody(), rb);
  Steps(5);
  EXPECT_NEAR(copy->transform()->position().x, 5.f, 1e-4f);
  EXPECT_GT(copy->transform()->position().z, 0.1f);
  EXPECT_GT(original.go->transform()->position().z, 0.1f);
}

TEST_F(PhysicsTest, RestingBodiesWakeForSceneryThatAppearsOrGoes) {
  GameObject* floor = Make("Floor", Vector3(0, -0.5f, 0));
  floor->AddComponent<BoxCollider>()->size = Vector3(10, 1, 10);
  Ball b = MakeBall(Vector3(0, 0.5f, 0), 1.f, true);
  auto* rec = b.go->AddComponent<Recorder>();
  Tick(4.f);
  ASSERT_TRUE(b.rb->IsSleeping());

  // A trap volume switched on around the resting body reports it.
  GameObject* trap = Make("Trap", Vector3(0, 0.5f, 0));
  trap->AddComponent<BoxCollider>()->isTrigger = true;
  Steps(2);
  EXPECT_EQ(rec->triggerEnters, 1);

  // The floor goes away: the body falls instead of hanging in the air.
  Tick(4.f);
  floor->SetActive(false);
  Tick(0.5f);
  EXPECT_LT(b.go->transform()->position().y, -0.5f);
}

TEST_F(PhysicsTest, DormantBodyPartsWakeAndFlyWhenSwitchedOn) {
  // Bones each with a body and a collider, held kinematic and switched off until death.
  GameObject* model = Make("Model", Vector3(0, 1, 0));
  std::vector<Collider*> parts;
  for (auto [name, x] : {std::pair{"Hips", -0.6f}, std::pair{"Head", 0.6f}}) {
    GameObject* bone = Make(name, Vector3(x, 1, 0), model->transform());
    bone->AddComponent<Rigidbody>();
    parts.push_back(bone->AddComponent<SphereCollider>());
  }
  for (Collider* c : parts) {
    c->attachedRigidbody()->SetKinematic(true);
    c->SetEnabled(false);
  }
  Tick(0.5f);
  for (Collider* c : parts) {
    EXPECT_NEAR(c->transform()->position().y, 1.f, 1e-5f);            // held in place
    EXPECT_EQ(c->attachedRigidbody(), c->GetComponent<Rigidbody>());  // known while switched off
  }
  model->transform()->SetPosition(Vector3(0, 3, 0));  // the fighter walked on
  for (Collider* c : parts) {
    c->SetEnabled(true);
    Rigidbody* rb = c->attachedRigidbody();
    ASSERT_NE(rb, nullptr);
    rb->SetKinematic(false);
    rb->AddForce(Vector3(0, 0, 4), ForceMode::Impulse);
  }
  Steps(10);
  for (Collider* c : parts) {
    EXPECT_GT(c->transform()->position().z, 0.5f);
    EXPECT_LT(c->transform()->position().y, 3.f);
  }
}

TEST_F(PhysicsTest, BodiesBelowBodiesKeepTheirOwnMotion) {
  GameObject* hips = Make("Hips", Vector3(0, 0, 0));
  hips->AddComponent<SphereCollider>();
  GameObject* hand = Make("Hand", Vector3(0, 3, 0), hips->transform());
  hand->AddComponent<SphereCollider>();
  // The child's body joins first, so its pose is written before its parent's.
  auto* handBody = hand->AddComponent<Rigidbody>();
  auto* hipsBody = hips->AddComponent<Rigidbody>();
  for (Rigidbody* rb : {handBody, hipsBody}) rb->SetUseGravity(false);
  hipsBody->SetVelocity(Vector3(5, 0, 0));
  handBody->SetVelocity(Vector3(0, 0, 5));
  Steps(10);
  Vector3 h = hand->transform()->position();
  EXPECT_NEAR(h.x, 0.f, 1e-3f);
  EXPECT_NEAR(h.y, 3.f, 1e-3f);
  EXPECT_NEAR(h.z, 1.f, 1e-2f);
  EXPECT_NEAR(hips->transform()->position().x, 1.f, 1e-2f);
}

// A dormant collider and body that keep a record (a living fighter's ragdoll) find it
// waiting when they switch on, however many others joined and left meanwhile; one
// destroyed while dormant takes its waiting record with it.
TEST_F(PhysicsTest, KeptRecordsWaitForTheirOwnersAndLeaveWithThem) {
  GameObject* bone = Make("Bone", Vector3(0, 2, 0));
  bone->SetActive(false);
  bone->AddComponent<Rigidbody>();
  bone->AddComponent<SphereCollider>();
  Physics::KeepRecords(bone);
  const int colliders = world->colliderRecordCount(), bodies = world->bodyRecordCount();
  EXPECT_EQ(colliders, 1);
  EXPECT_EQ(bodies, 1);

  // Other bodies come and go (projectiles): they make their own records.
  GameObject* orb = Make("Orb", Vector3(3, 2, 0));
  orb->AddComponent<Rigidbody>();
  orb->AddComponent<SphereCollider>();
  Steps(1);
  EXPECT_EQ(world->colliderRecordCount(), colliders + 1);
  EXPECT_EQ(world->bodyRecordCount(), bodies + 1);
  orb->SetActive(false);

  bone->SetActive(true);
  Steps(1);
  EXPECT_EQ(world->colliderRecordCount(), colliders + 1) << "the bone took its waiting record";
  EXPECT_EQ(world->bodyRecordCount(), bodies + 1);
  EXPECT_LT(bone->transform()->position().y, 2.f) << "and falls like any body";

  bone->SetActive(false);
  orb->SetActive(true);
  Steps(1);
  Destroy(bone);
  Steps(1);
  EXPECT_EQ(world->colliderRecordCount(), 1) << "the orb's record stays; the bone's went with it";
  EXPECT_EQ(world->bodyRecordCount(), 1);
}
