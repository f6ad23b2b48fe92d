/*
 * Keeps the Bullet constraints of enabled joints in step with the bodies at both ends. Awake
 * measures the joint's frame once in each object's space, OnEnable puts the joint's record in a
 * shared list, and SyncJoints walks that list, comparing what each constraint was built from with
 * what the bodies offer now. Constraints hold references to their two Bullet bodies, so
 * DropJointsOf has to run before a body is destroyed and ReleaseJoints before the world is.
 */
#include "platform/physics/Joint.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/JointInternal.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/Field.h"

namespace engine {

namespace detail {
namespace {

// Every enabled joint of the program; ragdolls are few, a flat list is enough.
std::vector<JointRecord*>& Live() {
  static std::vector<JointRecord*> live;
  return live;
}

// Bullet's own axis for the constraint: x twists a cone-twist, z turns a hinge.
Vector3 BulletAxis(Joint::Kind kind) { return kind == Joint::Kind::Hinge ? Vector3(0, 0, 1) : Vector3(1, 0, 0); }

// The half-angle form: 1 + cos and the cross product, normalised, give the shortest turn. From x
// to y that is (1; 0, 0, 1), a quarter turn about z. Neither input may be zero.
Quaternion FromTo(const Vector3& from, const Vector3& to) {
  Vector3 a = glm::normalize(from), b = glm::normalize(to);
  float d = glm::dot(a, b);
  if (d > 0.99999f) return Quaternion(1, 0, 0, 0);
  // For opposite vectors both 1 + d and the cross product vanish, so a half turn about some
  // perpendicular is built instead; side switches to y when a lies near x.
  if (d < -0.99999f) {
    Vector3 side = std::abs(a.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    return glm::angleAxis(float(M_PI), glm::normalize(glm::cross(a, side)));
  }
  return glm::normalize(Quaternion(1.f + d, glm::cross(a, b)));
}

btTransform Rigid(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

Rigidbody* OwnBody(JointRecord* r) {
  if (Rigidbody* rb = r->ownBody.get()) return rb;
  if (auto* rb = r->joint->GetComponent<Rigidbody>()) {
    r->ownBody = rb;
    return rb;
  }
  // One on a parent is looked up each time: the object may be moved under another.
  return r->joint->GetComponentInParent<Rigidbody>();
}

// Null unless the body is in the world now: Bullet gives a broadphase handle on adding and clears
// it on removal.
const btRigidBody* BulletBody(const Rigidbody* rb) {
  if (!rb || !rb->record() || !rb->record()->body) return nullptr;
  const btRigidBody* b = rb->record()->body.get();
  return b->getBroadphaseHandle() ? b : nullptr;
}

void Remove(JointRecord* r) {
  if (r->constraint && r->world) r->world->removeConstraint(r->constraint.get());
  r->constraint.reset();
  r->world = nullptr;
  r->bodyA = r->bodyB = nullptr;
}

void Build(JointRecord* r, btDiscreteDynamicsWorld* world, btRigidBody* a, btRigidBody* b) {
  Joint* j = r->joint;
  Transform* ta = j->transform();
  Transform* tb = j->connectedBody->transform();
  btTransform worldFrame = Rigid(ta->position(), ta->rotation()) * Rigid(r->posA, r->rotA);
  btTransform worldFrameB = Rigid(tb->position(), tb->rotation()) * Rigid(r->posB, r->rotB);
  // A Bullet body's origin can sit away from its object's, at the centre of a single collider.
  // With that centre 0.5 up, a pivot at the object's origin becomes (0, -0.5, 0) here.
  btTransform inA = a->getWorldTransform().inverse() * worldFrame;
  btTransform inB = b->getWorldTransform().inverse() * worldFrameB;
  constexpr float kRad = float(M_PI) / 180.f;
  if (j->kind == Joint::Kind::Hinge) {
    auto hinge = std::make_unique<btHingeConstraint>(*a, *b, inA, inB);
    hinge->setLimit(j->lowLimit * kRad, j->highLimit * kRad);
    r->constraint = std::move(hinge);
  } else {
    auto cone = std::make_unique<btConeTwistConstraint>(*a, *b, inA, inB);
    cone->setLimit(j->swingSpan1 * kRad, j->swingSpan2 * kRad, j->twistSpan * kRad);
    r->constraint = std::move(cone);
  }
  // Neighbouring bones overlap at the joint; they must not push each other apart.
  world->addConstraint(r->constraint.get(), true);
  r->world = world;
  r->bodyA = a;
  r->bodyB = b;
}

}  // namespace

void SyncJoints(btDiscreteDynamicsWorld* world) {
  for (JointRecord* r : Live()) {
    Joint* j = r->joint;
    Rigidbody* own = OwnBody(r);
    Rigidbody* other = j->connectedBody.get();
    const btRigidBody* a = BulletBody(own);
    const btRigidBody* b = BulletBody(other);
    // The kinematic flags are those last applied to Bullet, and own and other are dereferenced
    // only once a and b have proved they have records.
    bool wanted = r->framed && a && b && a != b && !(own->record()->kinematic && other->record()->kinematic);
    // Dropped before the build below, so a changed body or world gets a fresh constraint in the
    // same pass.
    if (r->constraint && (!wanted || r->world != world || r->bodyA != a || r->bodyB != b)) Remove(r);
    if (wanted && !r->constraint) Build(r, world, const_cast<btRigidBody*>(a), const_cast<btRigidBody*>(b));
  }
}

void DropJointsOf(const BodyRecord* body) {
  if (!body || !body->body) return;
  for (JointRecord* r : Live())
    if (r->constraint && (r->bodyA == body->body.get() || r->bodyB == body->body.get())) Remove(r);
}

void ReleaseJoints(btDiscreteDynamicsWorld* world) {
  for (JointRecord* r : Live())
    if (r->world == world) Remove(r);
}

}  // namespace detail

// record_ stays null from its initialiser; a shared record would be deleted twice.
Joint::Joint(const Joint& o)
    : Component(o),
      connectedBody(o.connectedBody),
      kind(o.kind),
      anchor(o.anchor),
      axis(o.axis),
      swingSpan1(o.swingSpan1),
      swingSpan2(o.swingSpan2),
      twistSpan(o.twistSpan),
      lowLimit(o.lowLimit),
      highLimit(o.highLimit) {}

Joint::~Joint() {
  if (!record_) return;
  auto& live = detail::Live();
  // Out of the list before the delete, because SyncJoints dereferences every entry.
  live.erase(std::remove(live.begin(), live.end(), record_), live.end());
  detail::Remove(record_);
  delete record_;
}

bool Joint::isActive() const { return record_ && record_->constraint; }

void Joint::Awake() {
  if (!record_) {
    record_ = new detail::JointRecord();
    record_->joint = this;
  }
  // framed stays false, so SyncJoints builds nothing for this joint.
  if (!connectedBody) return;
  // The frame in both objects' rigid (unscaled) spaces, from the pose the joint wakes in.
  Transform* ta = transform();
  Transform* tb = connectedBody->transform();
  Vector3 pivot = ta->TransformPoint(anchor);
  Quaternion frame = ta->rotation() * detail::FromTo(detail::BulletAxis(kind), axis);
  Quaternion invA = glm::inverse(ta->rotation()), invB = glm::inverse(tb->rotation());
  // Only position and rotation are undone, so any scale in the pivot stays in the stored offset as
  // world units.
  record_->posA = invA * (pivot - ta->position());
  record_->rotA = invA * frame;
  record_->posB = invB * (pivot - tb->position());
  record_->rotB = invB * frame;
  record_->framed = true;
}

void Joint::OnEnable() {
  if (!record_) Awake();
  auto& live = detail::Live();
  if (std::find(live.begin(), live.end(), record_) == live.end()) live.push_back(record_);
}

// The record and its frame survive, so enabling again keeps the limits measured from the same
// pose.
void Joint::OnDisable() {
  if (!record_) return;
  auto& live = detail::Live();
  live.erase(std::remove(live.begin(), live.end(), record_), live.end());
  detail::Remove(record_);
}

void Joint::Bind() {
  RegisterEnum<Joint::Kind>({{"ConeTwist", 0}, {"Hinge", 1}});
  RegisterType<Joint, Component>("Joint")
      .Field("connectedBody", &Joint::connectedBody)
      .Field("kind", &Joint::kind)
      .Field("anchor", &Joint::anchor)          // metres, local
      .Field("axis", &Joint::axis)              // local direction
      .Field("swingSpan1", &Joint::swingSpan1)  // degrees, 0..180
      .Field("swingSpan2", &Joint::swingSpan2)  // degrees, 0..180
      .Field("twistSpan", &Joint::twistSpan)    // degrees, 0..180
      .Field("lowLimit", &Joint::lowLimit)      // degrees
      .Field("highLimit", &Joint::highLimit);   // degrees
}

}  // namespace engine
