// How the physics world keeps joints in step with its bodies. Only the physics
// folder's sources include this (it pulls in Bullet).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {
class Joint;
class Rigidbody;
}  // namespace engine

namespace engine::detail {

struct BodyRecord;

struct JointRecord {
  Joint* joint = nullptr;
  // The joint's frame in each object's local space, taken in the bind pose.
  Vector3 posA{0.f}, posB{0.f};
  Quaternion rotA{1, 0, 0, 0}, rotB{1, 0, 0, 0};
  bool framed = false;
  std::unique_ptr<btTypedConstraint> constraint;
  btDiscreteDynamicsWorld* world = nullptr;
  const btRigidBody* bodyA = nullptr;
  const btRigidBody* bodyB = nullptr;
  // The body on the joint's own object, looked up once: every step asks for it, for the
  // joints of every living fighter's skeleton.
  Ptr<Rigidbody> ownBody;
};

/// Before each step: adds the constraints whose bodies have come alive, drops those gone idle.
void SyncJoints(btDiscreteDynamicsWorld* world);
/// Before a body's Bullet object is destroyed: drops every constraint that holds it.
void DropJointsOf(const BodyRecord* body);
/// Before the Bullet world is destroyed.
void ReleaseJoints(btDiscreteDynamicsWorld* world);

}  // namespace engine::detail
