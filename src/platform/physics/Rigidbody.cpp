/*
 * Gives game code its handle on a Bullet body: setters write plain fields, and motion calls read
 * or change the Bullet body itself. Nearly every call first goes through Live, which has the
 * current world apply changed fields and then hands back the Bullet body, or null when there is
 * none. Velocity calls then fall back on the stored velocities, while forces, torques and sleep
 * calls do nothing. The world sets and clears the record that links the two sides.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

using detail::FromBt;
using detail::ToBt;

namespace {
// The live Bullet body, with the fields applied; null while the body is not in a world.
btRigidBody* Live(const Rigidbody* rb) {
  // Most callers work through this, so a field written directly takes effect before the next read
  // or push.
  if (!rb->record()) return nullptr;
  PhysicsWorld* w = PhysicsWorld::Get();
  if (!w) return nullptr;
  w->SyncBody(const_cast<Rigidbody*>(rb));
  // Read again after the sync, so the result reflects whatever record the sync left.
  detail::BodyRecord* b = rb->record();
  return b ? b->body.get() : nullptr;
}
// Tests the record's flag, not isKinematic, so call it after Live has applied a pending switch.
bool Dynamic(const Rigidbody* rb) { return rb->record() && !rb->record()->kinematic; }
}  // namespace

// The velocities come through the getters, so a source in the world gives its current Bullet
// motion and a kinematic one gives zero. The copy starts without a record.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass(o.mass),
      drag(o.drag),
      angularDrag(o.angularDrag),
      useGravity(o.useGravity),
      isKinematic(o.isKinematic),
      constraints(o.constraints),
      detectCollisions(o.detectCollisions),
      collisionDetectionMode(o.collisionDetectionMode),
      maxAngularVelocity(o.maxAngularVelocity),
      storedVelocity(o.velocity()),
      storedAngularVelocity(o.angularVelocity()) {}

Rigidbody::~Rigidbody() {
  PhysicsWorld* w = PhysicsWorld::Get();
  if (!w) return;
  // Leave the world first: a body that keeps a record has one waiting once it is out, and that is
  // what the next line drops.
  if (record_) w->Remove(this);
  if (keepsRecord_) w->DropKeptRecord(this);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->Add(this);
}

void Rigidbody::OnDisable() {
  if (!record_) return;
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->Remove(this);
}

void Rigidbody::SetMass(float m) {
  mass = m;
  // Called only for its sync; out of the world the field alone changes.
  Live(this);
}
void Rigidbody::SetDrag(float d) {
  drag = d;
  Live(this);
}
void Rigidbody::SetAngularDrag(float d) {
  angularDrag = d;
  Live(this);
}
void Rigidbody::SetUseGravity(bool g) {
  useGravity = g;
  Live(this);
}
void Rigidbody::SetKinematic(bool k) {
  if (k != isKinematic) {
    // Only a real switch clears them, so setting the same value again keeps a velocity stored
    // before joining.
    storedVelocity = storedAngularVelocity = Vector3(0.f);
  }
  isKinematic = k;
  Live(this);
}
void Rigidbody::SetConstraints(int c) {
  constraints = c;
  Live(this);
}
void Rigidbody::SetFreezeRotation(bool freeze) {
  // Unfreezing clears single-axis rotation flags too: FreezePositionY | FreezeRotationX (20)
  // becomes 4.
  SetConstraints(freeze ? constraints | RigidbodyConstraints::FreezeRotation
                        : constraints & ~RigidbodyConstraints::FreezeRotation);
}
void Rigidbody::SetDetectCollisions(bool d) {
  detectCollisions = d;
  Live(this);
}
void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode m) {
  collisionDetectionMode = m;
  Live(this);
}

Vector3 Rigidbody::velocity() const {
  btRigidBody* b = Live(this);
  if (!b) return isKinematic ? Vector3(0.f) : storedVelocity;
  return Dynamic(this) ? FromBt(b->getLinearVelocity()) : Vector3(0.f);
}

void Rigidbody::SetVelocity(const Vector3& v) {
  btRigidBody* b = Live(this);
  if (!b) {
    if (!isKinematic) storedVelocity = v;
    return;
  }
  if (!Dynamic(this)) return;
  // Bullet's setter ignores the linear factor, so it is multiplied in here: (3, 2, 1) with factor
  // (1, 0, 1) gives (3, 0, 1).
  b->setLinearVelocity(ToBt(v) * ToBt(record_->linearFactor));
  // Setting a velocity does not wake a sleeping Bullet body.
  b->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  btRigidBody* b = Live(this);
  if (!b) return isKinematic ? Vector3(0.f) : storedAngularVelocity;
  return Dynamic(this) ? FromBt(b->getAngularVelocity()) : Vector3(0.f);
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  btRigidBody* b = Live(this);
  if (!b) {
    if (!isKinematic) storedAngularVelocity = w;
    return;
  }
  if (!Dynamic(this)) return;
  b->setAngularVelocity(ToBt(w) * ToBt(record_->angularFactor));
  b->activate(true);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  btRigidBody* b = Live(this);
  if (!b || !Dynamic(this)) return;
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Dividing by the inverse mass multiplies by the mass: at mass 2, an acceleration of 10
      // becomes a force of 20.
      b->applyCentralForce(f / b->getInvMass());
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor());
      break;
  }
  b->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) { AddForce(rotation() * localForce, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  btRigidBody* b = Live(this);
  if (!b || !Dynamic(this)) return;
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(t);
      break;
    case ForceMode::Impulse:
      b->applyTorqueImpulse(t);
      break;
    case ForceMode::Acceleration: {
      // Torque that gives this angular acceleration: I * a, in world space.
      btMatrix3x3 invI = b->getInvInertiaTensorWorld();
      // A zero determinant means the tensor has no inverse, so no torque is applied.
      btScalar det = invI.determinant();
      b->applyTorque(det != 0 ? invI.inverse() * t : btVector3(0, 0, 0));
      break;
    }
    case ForceMode::VelocityChange:
      b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
      break;
  }
  b->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
  btRigidBody* b = Live(this);
  if (!b || !Dynamic(this)) return;
  // Bullet wants the offset from the centre of mass in world axes, not a world point.
  btVector3 rel = ToBt(worldPoint) - b->getCenterOfMassPosition();
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      b->applyForce(f, rel);
      break;
    case ForceMode::Acceleration:
      b->applyForce(f / b->getInvMass(), rel);
      break;
    case ForceMode::Impulse:
      b->applyImpulse(f, rel);
      break;
    case ForceMode::VelocityChange:
      // Goes in as an impulse, so an off-centre point also adds spin; at mass 2, a change of 3 is
      // an impulse of 6.
      b->applyImpulse(f / b->getInvMass(), rel);
      break;
  }
  b->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  btRigidBody* b = Live(this);
  if (!b || !Dynamic(this)) return;
  Vector3 com = FromBt(b->getCenterOfMassPosition());
  // Range and fade use the real position; the lowered centre affects only the direction. With the
  // blast at the origin, the body at (3, 0, 0), upwardsModifier 4, radius 6 and force 10, the
  // direction is (0.6, 0.8, 0), the fade 0.5 and the push (3, 4, 0).
  float distance = glm::length(com - position);
  if (radius > 0 && distance > radius) return;
  Vector3 centre = position - Vector3(0.f, upwardsModifier, 0.f);
  Vector3 dir = math::Normalized(com - centre);
  if (dir == Vector3(0.f)) return;
  float fade = radius > 0 ? 1.f - distance / radius : 1.f;
  AddForce(dir * (force * fade), mode);
}

Vector3 Rigidbody::position() const {
  // Live runs for its sync before the pose is read from the record.
  if (record_ && Live(this)) return record_->pos;
  return transform()->position();
}

Quaternion Rigidbody::rotation() const {
  if (record_ && Live(this)) return record_->rot;
  return transform()->rotation();
}

Vector3 Rigidbody::worldCenterOfMass() const {
  btRigidBody* b = Live(this);
  return b ? FromBt(b->getCenterOfMassPosition()) : transform()->position();
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* b = Live(this);
  return b && Dynamic(this) && !b->isActive();
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = Live(this); b && Dynamic(this)) b->activate(true);
}

void Rigidbody::Sleep() {
  if (btRigidBody* b = Live(this); b && Dynamic(this)) {
    // Velocities are cleared first, so the body does not resume its old motion when woken.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
  }
}

}  // namespace engine
