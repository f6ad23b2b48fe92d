// Registering colliders and bodies, and building the Bullet objects behind them:
// standalone collision objects, single-shape and compound bodies, and their settings.
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/JointInternal.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace engine {
namespace detail {

// dirty asks for a rebuild, while inDirtyList keeps the record to one entry in the queue. Flush
// clears inDirtyList before building, so a mark made during the build queues the record again.
void WorldImpl::MarkDirty(ColliderRecord* c) {
  c->dirty = true;
  if (!c->inDirtyList) {
    c->inDirtyList = true;
    dirtyColliders.push_back(c);
  }
}

void WorldImpl::MarkDirty(BodyRecord* b) {
  b->dirty = true;
  if (!b->inDirtyList) {
    b->inDirtyList = true;
    dirtyBodies.push_back(b);
  }
}

void WorldImpl::AddCollider(Collider* c) {
  if (c->record()) return;
  int slot;
  if (!freeSlots.empty()) {
    slot = freeSlots.back();
    freeSlots.pop_back();
  } else {
    slot = int(colliderSlots.size());
    colliderSlots.emplace_back();
  }
  // keptColliders counts the spares promised to colliders now out of the world. A keeping collider
  // gives up its promise and may take any spare; another may take only what exceeds the promises.
  // With 3 spares and 3 promises, an ordinary collider allocates, while a keeping one lowers the
  // count to 2 and leaves 2 spares.
  const bool kept = c->keepsRecord();
  if (kept && keptColliders > 0) --keptColliders;
  if (spareColliders.size() > (kept ? 0 : keptColliders)) {
    colliderSlots[size_t(slot)] = std::move(spareColliders.back());
    spareColliders.pop_back();
  } else {
    colliderSlots[size_t(slot)] = std::make_unique<ColliderRecord>();
  }
  ColliderRecord* r = colliderSlots[size_t(slot)].get();
  r->collider = c;
  r->slot = slot;
  // BuildBody sorts by this number, so compound children follow the order of enabling.
  r->order = nextOrder++;
  r->layer = c->gameObject()->layer;
  c->SetRecord(r);
  liveColliders.push_back(r);
  MarkDirty(r);
}

void WorldImpl::DetachFromBody(ColliderRecord* r) {
  BodyRecord* b = r->body;
  if (!b) return;
  auto drop = [r](std::vector<ColliderRecord*>& v) { v.erase(std::remove(v.begin(), v.end(), r), v.end()); };
  drop(b->solids);
  drop(b->triggers);
  r->body = nullptr;
  r->childIndex = -1;
  MarkDirty(b);
}

// Runs WakeBodies over whatever the broadphase finds in the object's bounds, because a body asleep
// against a bodyless collider would not notice it appearing or going.
void WorldImpl::WakeAround(const btCollisionObject* o) {
  btVector3 lo, hi;
  o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
  WakeBodies cb;
  broadphase->aabbTest(lo, hi, cb);
}

// Callers run this before DetachFromBody and before changing trigger: the tests below read the
// values the object was built with. The reset comes last since WakeAround still needs the shape
// and pose.
void WorldImpl::RemoveStandalone(ColliderRecord* r) {
  if (r->object) {
    if (r->object->getBroadphaseHandle()) world->removeCollisionObject(r->object.get());
    if (!r->body) WakeAround(r->object.get());
    if (!r->body && !r->trigger) ++staticVersion;
    r->object.reset();
  }
}

void WorldImpl::RemoveCollider(Collider* c) {
  ColliderRecord* r = c->record();
  if (!r) return;
  DropPairsOf(r);
  RemoveStandalone(r);
  DetachFromBody(r);
  // Flush must not find a record that has gone back to the spares.
  if (r->inDirtyList)
    dirtyColliders.erase(std::remove(dirtyColliders.begin(), dirtyColliders.end(), r), dirtyColliders.end());
  liveColliders.erase(std::remove(liveColliders.begin(), liveColliders.end(), r), liveColliders.end());
  c->SetRecord(nullptr);
  // The body may still point at this shape, so it lives on until the end of the next rebuild.
  if (r->shape) retiredShapes.push_back(std::move(r->shape));
  int slot = r->slot;
  *r = ColliderRecord{};
  spareColliders.push_back(std::move(colliderSlots[size_t(slot)]));
  freeSlots.push_back(slot);
  if (c->keepsRecord()) ++keptColliders;
}

// Every live collider below `root` may now belong to a different body.
void WorldImpl::MarkSubtreeDirty(GameObject* root) {
  root->GetComponentsInChildren<Collider>(false, colliderScratch);
  for (Collider* c : colliderScratch)
    if (c->record()) MarkDirty(c->record());
}

void WorldImpl::AddBody(Rigidbody* rb) {
  if (rb->record()) return;
  std::unique_ptr<BodyRecord> rec;
  const bool kept = rb->keepsRecord();
  if (kept && keptBodies > 0) --keptBodies;
  if (spareBodies.size() > (kept ? 0 : keptBodies)) {
    rec = std::move(spareBodies.back());
    spareBodies.pop_back();
  } else {
    rec = NewBodyRecord();
  }
  rec->rb = rb;
  rec->index = int(bodies.size());
  rb->SetRecord(rec.get());
  BodyRecord* b = rec.get();
  bodies.push_back(std::move(rec));
  MarkDirty(b);
  MarkSubtreeDirty(rb->gameObject());
}

std::unique_ptr<BodyRecord> WorldImpl::NewBodyRecord() {
  auto rec = std::make_unique<BodyRecord>();
  // Room for the usual one or two colliders now, not when a dormant one first switches on
  // (a ragdoll bone at its fighter's death).
  rec->solids.reserve(2);
  rec->triggers.reserve(2);
  return rec;
}

// A collider or body that keeps a record has one waiting among the spares whenever it
// is out of the world: its joining then builds nothing but what Bullet needs.
void WorldImpl::KeepRecord(Collider* c) {
  if (c->keepsRecord()) return;
  c->SetKeepsRecord();
  if (c->record()) return;  // its record goes to the spares when it leaves
  // Keeps at least one spare per promise. With 2 spares and 1 promise the extra one is enough;
  // with 1 and 1 another is made.
  if (spareColliders.size() <= keptColliders) spareColliders.push_back(std::make_unique<ColliderRecord>());
  ++keptColliders;
  RoomForRecords();
}

void WorldImpl::KeepRecord(Rigidbody* rb) {
  if (rb->keepsRecord()) return;
  rb->SetKeepsRecord();
  if (rb->record()) return;
  if (spareBodies.size() <= keptBodies) spareBodies.push_back(NewBodyRecord());
  ++keptBodies;
  RoomForRecords();
}

void WorldImpl::DropKeptRecord(Collider* c) {
  // While the collider holds a record no spare is promised to it. The keeping flag is not checked
  // here, so calling this for a collider without it would use up another's promise.
  if (c->record() || keptColliders == 0) return;
  --keptColliders;
  if (!spareColliders.empty()) spareColliders.pop_back();
}

void WorldImpl::DropKeptRecord(Rigidbody* rb) {
  if (rb->record() || keptBodies == 0) return;
  --keptBodies;
  if (!spareBodies.empty()) spareBodies.pop_back();
}

// So that every record made can be live at once without a table growing mid-fight.
void WorldImpl::RoomForRecords() {
  // A record is either live or spare, so the sum covers them all: 10 live and 6 spare reserve room
  // for 16.
  const size_t colliderRecords = liveColliders.size() + spareColliders.size();
  liveColliders.reserve(colliderRecords);
  dirtyColliders.reserve(colliderRecords);
  colliderSlots.reserve(colliderRecords);
  freeSlots.reserve(colliderRecords);
  spareColliders.reserve(colliderRecords);
  const size_t bodyRecords = bodies.size() + spareBodies.size();
  bodies.reserve(bodyRecords);
  dirtyBodies.reserve(bodyRecords);
  spareBodies.reserve(bodyRecords);
}

void WorldImpl::RemoveBodyFromWorld(BodyRecord* b) {
  if (b->body && b->body->getBroadphaseHandle()) world->removeRigidBody(b->body.get());
}

void WorldImpl::RemoveBody(Rigidbody* rb) {
  BodyRecord* b = rb->record();
  if (!b) return;
  DropJointsOf(b);
  if (b->body) {
    // Saved on the component for BuildBody, which gives the speed back when the body returns.
    rb->storedVelocity = b->kinematic ? Vector3(0.f) : FromBt(b->body->getLinearVelocity());
    rb->storedAngularVelocity = b->kinematic ? Vector3(0.f) : FromBt(b->body->getAngularVelocity());
  }
  // Walks a copy, because DetachFromBody erases from the list itself.
  recordScratch.assign(b->solids.begin(), b->solids.end());
  for (ColliderRecord* c : recordScratch) {
    DetachFromBody(c);
    // Flush will look for another body further up, or make the collider standalone.
    MarkDirty(c);
  }
  recordScratch.assign(b->triggers.begin(), b->triggers.end());
  for (ColliderRecord* c : recordScratch) {
    RemoveStandalone(c);
    DetachFromBody(c);
    MarkDirty(c);
  }
  RemoveBodyFromWorld(b);
  // After the loops above, since DetachFromBody puts the body back in the queue.
  if (b->inDirtyList) dirtyBodies.erase(std::remove(dirtyBodies.begin(), dirtyBodies.end(), b), dirtyBodies.end());
  rb->SetRecord(nullptr);
  int i = b->index;
  // Swap and pop: removing index 1 of 4 moves entry 3 into its place and corrects that entry's
  // index. The list's order is not kept.
  if (size_t(i) + 1 != bodies.size()) {
    std::swap(bodies[size_t(i)], bodies.back());
    bodies[size_t(i)]->index = i;
  }
  // Kept with its lists' room; the Bullet objects go (a rebuilt body starts from Bullet's defaults).
  std::unique_ptr<BodyRecord> spare = std::move(bodies.back());
  bodies.pop_back();
  // Moved out so the reset does not free their storage; clear empties them without giving it up.
  std::vector<ColliderRecord*> solids = std::move(spare->solids), triggers = std::move(spare->triggers);
  *spare = BodyRecord{};
  solids.clear();
  triggers.clear();
  spare->solids = std::move(solids);
  spare->triggers = std::move(triggers);
  spareBodies.push_back(std::move(spare));
  if (rb->keepsRecord()) ++keptBodies;
}

// Climbs from the collider's own object, so an inner body wins over an outer one. Null means the
// collider stands alone.
BodyRecord* WorldImpl::NearestBody(Collider* c) {
  for (Transform* t = c->transform(); t; t = t->parent())
    for (auto& comp : t->gameObject()->components()) {
      auto* rb = dynamic_cast<Rigidbody*>(comp.get());
      if (rb && rb->record() && rb->IsAlive()) return rb->record();
    }
  return nullptr;
}

void WorldImpl::WorldPoseOf(const Collider* c, Vector3& pos, Quaternion& rot) {
  Transform* t = c->transform();
  pos = t->TransformPoint(c->center);
  rot = t->rotation();
}

// Scale is left out of the body's space, as Bullet poses have none. For a body at (0, 1, 0) turned
// 90 degrees about y and a collider centre at (1, 1, 0), pos is (0, 0, 1).
void WorldImpl::RelativePose(const ColliderRecord* r, const BodyRecord* b, Vector3& pos, Quaternion& rot) {
  Vector3 cp;
  Quaternion cr;
  WorldPoseOf(r->collider, cp, cr);
  Transform* bt = b->rb->transform();
  Quaternion inv = glm::inverse(bt->rotation());
  pos = inv * (cp - bt->position());
  rot = inv * cr;
}

void WorldImpl::RebuildShape(ColliderRecord* r) {
  Collider* c = r->collider;
  Vector3 scale = AbsScale(c->transform()->lossyScale());
  float key[4];
  c->ShapeKey(key);
  bool same = r->shape && scale == r->scale && std::equal(key, key + 4, r->key);
  if (same) return;
  // Bodies may still point at the old shape until they are rebuilt later in this flush.
  if (r->shape) retiredShapes.push_back(std::move(r->shape));
  r->shape.reset(c->CreateShape(scale));
  r->shape->setUserPointer(r);
  r->scale = scale;
  std::copy(key, key + 4, r->key);
}

void WorldImpl::BuildCollider(ColliderRecord* r) {
  r->dirty = false;
  Collider* c = r->collider;
  BodyRecord* body = NearestBody(c);
  bool trigger = c->isTrigger;
  bool shapeWas = r->shape != nullptr;
  float oldKey[4];
  // Copied because RebuildShape overwrites the key and scale it compares with.
  std::copy(r->key, r->key + 4, oldKey);
  Vector3 oldScale = r->scale;
  RebuildShape(r);
  // The centre counts too: it is baked into the pose of the body's child or of the standalone
  // object.
  bool shapeChanged =
      !shapeWas || oldScale != r->scale || !std::equal(oldKey, oldKey + 4, r->key) || r->centerBuilt != c->center;
  bool placeSame = r->body == body && r->trigger == trigger;
  // Unchanged place and shape are not enough. After RemoveBody a collider with no other body has
  // null on both sides, yet no object, and must go on to get one.
  if (placeSame && !shapeChanged && (r->object || (body && !trigger))) {
    r->parentSeen = c->transform()->parent();
    return;
  }
  RemoveStandalone(r);
  DetachFromBody(r);
  r->trigger = trigger;
  r->centerBuilt = c->center;
  r->parentSeen = c->transform()->parent();
  // A solid on a body gets no object of its own; BuildBody puts its shape into the body's. A
  // trigger on a body does get one, so it stays out of the body's shape.
  if (body && !trigger) {
    r->body = body;
    body->solids.push_back(r);
    MarkDirty(body);
    return;
  }
  r->body = body;
  if (body) body->triggers.push_back(r);
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(r->shape.get());
  obj->setUserIndex(kColliderUnit);
  obj->setUserPointer(r);
  int flags = 0;
  if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (body)
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  else
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  obj->setCollisionFlags(flags);
  WorldPoseOf(c, r->pos, r->rot);
  obj->setWorldTransform(btTransform(ToBt(r->rot), ToBt(r->pos)));
  r->object = std::move(obj);
  world->addCollisionObject(r->object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // Bodyless colliders sleep so Bullet never refreshes them on its own; moving ones are refreshed by hand.
  r->object->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  if (!body) {
    WakeAround(r->object.get());
    if (!trigger) ++staticVersion;
  }
}

void WorldImpl::ApplyMotionType(BodyRecord* b) {
  btRigidBody* body = b->body.get();
  Rigidbody* rb = b->rb;
  b->kinematic = rb->isKinematic;
  b->mass = rb->mass;
  if (b->kinematic) {
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->clearForces();
    body->setMassProps(0, btVector3(0, 0, 0));
    // Bullet marks massless bodies static; a kinematic body must stay in the moving set.
    body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
    // One without a collider touches nothing (a living fighter's ragdoll bones, hundreds in a
    // big fight): asleep, Bullet neither refreshes its bounds nor tracks its motion each step.
    // Its pose is still pushed, and gaining a collider rebuilds it awake.
    body->forceActivationState(b->hasShape ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // Bullet takes a kinematic body's velocity from the gap between its interpolation pose and its
    // world pose; closing it gives zero.
    body->setInterpolationWorldTransform(body->getWorldTransform());
  } else {
    // Bullet treats zero mass as immovable, hence the floor.
    btScalar m = btScalar(std::max(rb->mass, 1e-4f));
    btVector3 inertia(0, 0, 0);
    // An empty shape has no inertia to compute, so one proportional to the mass is used: 0.2 on
    // each axis at mass 2.
    if (b->hasShape)
      body->getCollisionShape()->calculateLocalInertia(m, inertia);
    else
      inertia = btVector3(0.1f, 0.1f, 0.1f) * m;
    body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setMassProps(m, inertia);
    body->updateInertiaTensor();
    body->forceActivationState(ACTIVE_TAG);
    body->setDeactivationTime(0);
  }
  // Bullet keeps gravity as a force, so it must be set after the mass: 9.81 at mass 2 is stored as
  // 19.62.
  ApplyGravity(b);
}

void WorldImpl::ApplyGravity(BodyRecord* b) {
  b->gravity = b->rb->useGravity;
  b->body->setGravity(b->gravity && !b->kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
}

void WorldImpl::ApplyCcd(BodyRecord* b) {
  b->ccd = b->rb->collisionDetectionMode;
  btRigidBody* body = b->body.get();
  if (b->ccd == CollisionDetectionMode::Discrete || !b->hasShape) {
    body->setCcdMotionThreshold(0);
    return;
  }
  // Sized by the body's thinnest side, not its bounding sphere: a standing capsule's
  // sphere is as wide as it is tall, so the sweep would only start once a step covered
  // most of its height (a wall thinner than that is passed through) and would then stop
  // the body short of the wall by the difference.
  btVector3 lo, hi;
  body->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 half = (hi - lo) * btScalar(0.5);
  // The floor keeps a flat shape from producing zero, which would turn the sweep off. Half sides
  // of 0.5, 1 and 0.5 give a threshold of 0.25 and a sphere radius of 0.4.
  const btScalar thinnest = std::max(btScalar(1e-3), std::min({half.x(), half.y(), half.z()}));
  body->setCcdMotionThreshold(thinnest * 0.5f);
  body->setCcdSweptSphereRadius(thinnest * 0.8f);
}

void WorldImpl::ApplyDamping(BodyRecord* b) {
  Rigidbody* rb = b->rb;
  b->drag = rb->drag;
  b->angularDrag = rb->angularDrag;
  // The converted values hold for this step length only; a different Time::fixedDeltaTime needs
  // this run again.
  b->body->setDamping(BulletDamping(b->drag, Time::fixedDeltaTime),
                      BulletDamping(b->angularDrag, Time::fixedDeltaTime));
}

void WorldImpl::ApplyConstraints(BodyRecord* b) {
  btRigidBody* body = b->body.get();
  b->constraints = b->rb->constraints;
  int c = b->constraints;
  b->linearFactor = Vector3(c & RigidbodyConstraints::FreezePositionX ? 0.f : 1.f,
                            c & RigidbodyConstraints::FreezePositionY ? 0.f : 1.f,
                            c & RigidbodyConstraints::FreezePositionZ ? 0.f : 1.f);
  b->angularFactor = Vector3(c & RigidbodyConstraints::FreezeRotationX ? 0.f : 1.f,
                             c & RigidbodyConstraints::FreezeRotationY ? 0.f : 1.f,
                             c & RigidbodyConstraints::FreezeRotationZ ? 0.f : 1.f);
  body->setLinearFactor(ToBt(b->linearFactor));
  body->setAngularFactor(ToBt(b->angularFactor));
  // The factors scale only forces and impulses applied from now on, so speed already present is
  // removed here: with y frozen, (3, -2, 0) becomes (3, 0, 0).
  body->setLinearVelocity(body->getLinearVelocity() * ToBt(b->linearFactor));
  body->setAngularVelocity(body->getAngularVelocity() * ToBt(b->angularFactor));
}

/// A freshly built Bullet body starts from Bullet's defaults: every setting goes in.
void WorldImpl::ApplyAllSettings(BodyRecord* b) {
  if (!b->body) return;
  ApplyMotionType(b);  // gravity with it
  ApplyDamping(b);
  ApplyConstraints(b);
  ApplyCcd(b);
  b->detect = b->rb->detectCollisions;
}

/// Brings Bullet in line with the body's fields, touching only the settings that changed.
void WorldImpl::SyncSettings(BodyRecord* b) {
  Rigidbody* rb = b->rb;
  if (!b->body) return;
  if (rb->isKinematic != b->kinematic) {
    if (!rb->isKinematic) {
      // Leaving kinematic: start from wherever the transform is now.
      Transform* t = rb->transform();
      // The record still says kinematic here, so nothing is activated until ApplyMotionType.
      PushBodyPose(b, t->position(), t->rotation(), true);
    }
    ApplyMotionType(b);
  } else if (rb->mass != b->mass && !b->kinematic) {
    // A new mass changes inertia and the gravity force as well. A kinematic body ignores it until
    // it turns dynamic.
    ApplyMotionType(b);
  }
  if (rb->useGravity != b->gravity) ApplyGravity(b);
  if (rb->drag != b->drag || rb->angularDrag != b->angularDrag) ApplyDamping(b);
  if (rb->constraints != b->constraints) ApplyConstraints(b);
  if (rb->collisionDetectionMode != b->ccd) ApplyCcd(b);
  b->detect = rb->detectCollisions;
}

void WorldImpl::PushBodyPose(BodyRecord* b, const Vector3& p, const Quaternion& q, bool teleport) {
  b->pos = p;
  b->rot = q;
  // Bullet's origin sits at the stored offset from the object: with offPos (0, 0.9, 0), an
  // unrotated object at (2, 0, 0) puts it at (2, 0.9, 0).
  Vector3 bp = p + q * b->offPos;
  Quaternion bq = q * b->offRot;
  btTransform tr(ToBt(bq), ToBt(bp));
  b->body->setWorldTransform(tr);
  if (teleport) {
    // Without this a jump would count as motion between the two poses.
    b->body->setInterpolationWorldTransform(tr);
    if (!b->kinematic) b->body->activate(true);
  }
}

void WorldImpl::BuildBody(BodyRecord* b) {
  b->dirty = false;
  Rigidbody* rb = b->rb;
  // A first build takes the speeds stored on the component; a rebuild takes them from the live
  // Bullet body instead.
  Vector3 vel = rb->storedVelocity, ang = rb->storedAngularVelocity;
  bool hadBody = b->body != nullptr;
  if (hadBody) {
    vel = FromBt(b->body->getLinearVelocity());
    ang = FromBt(b->body->getAngularVelocity());
    // Out of the world before its shape changes, because the broadphase entry and contacts belong
    // to the old one.
    RemoveBodyFromWorld(b);
  }
  // Keep compound children in a stable order: enable order.
  std::sort(b->solids.begin(), b->solids.end(),
            [](const ColliderRecord* x, const ColliderRecord* y) { return x->order < y->order; });
  btCollisionShape* shape = nullptr;
  b->direct = false;
  b->offPos = Vector3(0.f);
  b->offRot = Quaternion(1, 0, 0, 0);
  b->compound.reset();
  if (b->solids.size() == 1) {
    ColliderRecord* c = b->solids[0];
    RelativePose(c, b, c->pos, c->rot);
    // The collider's shape is used directly, with the offset moving Bullet's origin, and so the
    // centre of mass, to the collider's centre.
    b->direct = true;
    b->offPos = c->pos;
    b->offRot = c->rot;
    c->childIndex = 0;
    shape = c->shape.get();
  } else if (b->solids.size() > 1) {
    // A compound keeps the zero offset, so its centre of mass is the object's origin.
    b->compound = std::make_unique<btCompoundShape>(true, int(b->solids.size()));
    for (size_t i = 0; i < b->solids.size(); ++i) {
      ColliderRecord* c = b->solids[i];
      RelativePose(c, b, c->pos, c->rot);
      c->childIndex = int(i);
      b->compound->addChildShape(btTransform(ToBt(c->rot), ToBt(c->pos)), c->shape.get());
    }
    shape = b->compound.get();
  } else {
    if (!b->empty) b->empty = std::make_unique<btEmptyShape>();
    shape = b->empty.get();
  }
  b->hasShape = !b->solids.empty();
  if (!b->body) {
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserIndex(kBodyUnit);
    b->body->setUserPointer(b);
    // Otherwise addRigidBody would overwrite the gravity chosen by ApplyGravity with the world's.
    b->body->setFlags(b->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->body->setSleepingThresholds(0.05f, 0.05f);
  } else {
    b->body->setCollisionShape(shape);
  }
  Transform* t = rb->transform();
  PushBodyPose(b, t->position(), t->rotation(), true);
  b->nested = false;
  for (Transform* up = t->parent(); up && !b->nested; up = up->parent())
    for (auto& comp : up->gameObject()->components())
      if (auto* other = dynamic_cast<Rigidbody*>(comp.get()); other && other->record()) b->nested = true;
  ApplyAllSettings(b);
  if (!b->kinematic) {
    // After ApplyAllSettings, which computes the factors; a kinematic body drops the saved speeds.
    b->body->setLinearVelocity(ToBt(vel) * ToBt(b->linearFactor));
    b->body->setAngularVelocity(ToBt(ang) * ToBt(b->angularFactor));
  }
  // Explicit filters override Bullet's own choice for kinematic bodies, which leaves out pairs
  // with static and other kinematic ones.
  world->addRigidBody(b->body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  if (!b->kinematic) b->body->activate(true);
}

void WorldImpl::Flush() {
  // flushing stops a nested call from walking the lists while they are being processed.
  if (flushing || (dirtyColliders.empty() && dirtyBodies.empty())) return;
  flushing = true;
  // Colliders first: they decide which bodies own which solids.
  for (size_t i = 0; i < dirtyColliders.size(); ++i) {
    ColliderRecord* r = dirtyColliders[i];
    r->inDirtyList = false;
    if (r->dirty) BuildCollider(r);
  }
  dirtyColliders.clear();
  for (size_t i = 0; i < dirtyBodies.size(); ++i) {
    BodyRecord* b = dirtyBodies[i];
    b->inDirtyList = false;
    if (b->dirty) BuildBody(b);
  }
  dirtyBodies.clear();
  // No body points at the replaced shapes any more, so they can be freed.
  retiredShapes.clear();
  flushing = false;
}

}  // namespace detail
}  // namespace engine
