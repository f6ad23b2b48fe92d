// The physics world: Bullet set-up, registration of colliders and bodies, the
// step with its pose sync, and the contact events.
//
// Sections: filters | registration | building units | step | contacts | queries
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/physics/JointInternal.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsInternal.h"

namespace engine {
namespace detail {

namespace {
PhysicsWorld* currentWorld = nullptr;
WorldImpl* currentImpl = nullptr;

bool SamePose(const Vector3& p0, const Quaternion& q0, const Vector3& p1, const Quaternion& q1) {
  Vector3 d = p0 - p1;
  if (glm::dot(d, d) > 1e-12f) return false;
  return std::abs(glm::dot(q0, q1)) > 1.f - 1e-7f;
}

Vector3 AbsScale(const Vector3& s) { return Vector3(std::abs(s.x), std::abs(s.y), std::abs(s.z)); }

// Bullet keeps v * (1 - d)^dt; the game's drag means v / (1 + drag * dt) per step.
btScalar BulletDamping(float drag, float dt) {
  if (drag <= 0.f || dt <= 0.f) return 0;
  double keep = std::pow(1.0 + double(drag) * dt, -1.0 / dt);
  return btScalar(std::clamp(1.0 - keep, 0.0, 0.999));
}
}  // namespace

enum PairKind : uint8_t { kNone = 0, kTrigger = 1, kCollision = 2 };
enum EventType : uint8_t { kEnter, kStay, kExit };

struct Pair {
  uint64_t key;  // lower slot in the high half
  uint8_t kind;
  uint8_t entered;  // bit 0: side A was told it entered, bit 1: side B
  int contacts;     // index into the contact buffer, -1 for none
};

struct ContactData {
  int count = 0;
  Vector3 point[4];
  Vector3 normalOnB[4];  // B -> A, where A is the pair's lower slot
  float distance[4];
};

struct Event {
  EventType type;
  uint8_t kind;
  uint8_t entered;  // exits: which sides had entered
  uint64_t key;
  Collider* a;
  Collider* b;
  int contacts;
};

struct PendingExit {
  Ptr<Collider> a, b;
  uint8_t kind;
  uint8_t entered;
};

struct WorldImpl;

// Lets the event matrix decide which pairs Bullet builds contacts for
// (kinematic against kinematic included, which Bullet skips by default).
struct Dispatcher : btCollisionDispatcher {
  WorldImpl* w;
  Dispatcher(btCollisionConfiguration* c, WorldImpl* impl) : btCollisionDispatcher(c), w(impl) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
  bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override;
};
struct BroadphaseFilter;

struct WorldImpl {
  PhysicsWorld* owner = nullptr;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<Dispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<BroadphaseFilter> filter;

  Vector3 gravity{0.f, -9.81f, 0.f};
  uint32_t layerMatrix[32];  // bit b of row a: layers a and b collide

  std::vector<std::unique_ptr<ColliderRecord>> colliderSlots;
  std::vector<int> freeSlots;
  std::vector<ColliderRecord*> liveColliders;  // unordered
  std::vector<std::unique_ptr<BodyRecord>> bodies;
  std::vector<ColliderRecord*> dirtyColliders;
  std::vector<BodyRecord*> dirtyBodies;
  uint64_t nextOrder = 1;
  uint64_t staticVersion = 1;
  uint32_t queryStamp = 0;
  std::vector<ColliderRecord*> queryFound;
  bool flushing = false;

  std::vector<Pair> pairs, newPairs;
  std::vector<ContactData> contacts;
  std::vector<Event> events;
  std::vector<PendingExit> pendingExits, deliveringExits;
  std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;

  bool LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (layerMatrix[a] >> b) & 1u;
  }

  // --- filters ------------------------------------------------------------

  static ColliderRecord* AsCollider(const btCollisionObject* o) {
    return o->getUserIndex() == kColliderUnit ? static_cast<ColliderRecord*>(o->getUserPointer()) : nullptr;
  }
  static BodyRecord* AsBody(const btCollisionObject* o) {
    return o->getUserIndex() == kBodyUnit ? static_cast<BodyRecord*>(o->getUserPointer()) : nullptr;
  }
  static BodyRecord* BodyOf(const btCollisionObject* o) {
    if (BodyRecord* b = AsBody(o)) return b;
    if (ColliderRecord* c = AsCollider(o)) return c->body;
    return nullptr;
  }

  /// The collider a contact point belongs to (`child` is the compound child index, or -1).
  static ColliderRecord* RecordFor(const btCollisionObject* o, int child) {
    if (ColliderRecord* c = AsCollider(o)) return c;
    BodyRecord* b = AsBody(o);
    if (!b || b->solids.empty()) return nullptr;
    if (b->direct) return b->solids[0];
    if (child < 0 || child >= int(b->solids.size())) return nullptr;
    return b->solids[size_t(child)];
  }

  // Pairs that can never touch, whatever settings change later, never enter the pair cache.
  bool MayEverTouch(const btCollisionObject* o0, const btCollisionObject* o1) const {
    BodyRecord* b0 = BodyOf(o0);
    BodyRecord* b1 = BodyOf(o1);
    if (b0 && b0 == b1) return false;
    if (AsBody(o0) && !AsBody(o0)->hasShape) return false;
    if (AsBody(o1) && !AsBody(o1)->hasShape) return false;
    ColliderRecord* c0 = AsCollider(o0);
    ColliderRecord* c1 = AsCollider(o1);
    if (c0 && c1 && !b0 && !b1 && !c0->trigger && !c1->trigger) return false;  // static scenery
    return c0 || c1 || (b0 && b1);
  }

  // The event matrix at the level of collision objects (layers of compound children are checked per child).
  bool UnitsMayTouch(const btCollisionObject* o0, const btCollisionObject* o1) const {
    if (!MayEverTouch(o0, o1)) return false;
    BodyRecord* b0 = BodyOf(o0);
    BodyRecord* b1 = BodyOf(o1);
    if ((b0 && !b0->detect) || (b1 && !b1->detect)) return false;
    ColliderRecord* c0 = AsCollider(o0);
    ColliderRecord* c1 = AsCollider(o1);
    bool t0 = c0 && c0->trigger, t1 = c1 && c1->trigger;
    if (t0 || t1) {
      if (!b0 && !b1) return false;
    } else {
      bool dyn0 = b0 && !b0->kinematic, dyn1 = b1 && !b1->kinematic;
      if (!dyn0 && !dyn1) return false;
    }
    ColliderRecord* s0 = c0 ? c0 : (b0 && b0->direct ? b0->solids[0] : nullptr);
    ColliderRecord* s1 = c1 ? c1 : (b1 && b1->direct ? b1->solids[0] : nullptr);
    if (s0 && s1 && !LayersCollide(s0->layer, s1->layer)) return false;
    return true;
  }

  // The event matrix for one collider pair.
  PairKind Classify(const ColliderRecord* a, const ColliderRecord* b) const {
    if (a->body && a->body == b->body) return kNone;
    if ((a->body && !a->body->detect) || (b->body && !b->body->detect)) return kNone;
    if (!LayersCollide(a->layer, b->layer)) return kNone;
    if (a->trigger || b->trigger) return (a->body || b->body) ? kTrigger : kNone;
    bool dynA = a->body && !a->body->kinematic, dynB = b->body && !b->body->kinematic;
    return (dynA || dynB) ? kCollision : kNone;
  }

  // --- registration ---------------------------------------------------------

  void MarkDirty(ColliderRecord* c) {
    c->dirty = true;
    if (!c->inDirtyList) {
      c->inDirtyList = true;
      dirtyColliders.push_back(c);
    }
  }
  void MarkDirty(BodyRecord* b) {
    b->dirty = true;
    if (!b->inDirtyList) {
      b->inDirtyList = true;
      dirtyBodies.push_back(b);
    }
  }

  void AddCollider(Collider* c) {
    if (c->record()) return;
    int slot;
    if (!freeSlots.empty()) {
      slot = freeSlots.back();
      freeSlots.pop_back();
    } else {
      slot = int(colliderSlots.size());
      colliderSlots.emplace_back();
    }
    colliderSlots[size_t(slot)] = std::make_unique<ColliderRecord>();
    ColliderRecord* r = colliderSlots[size_t(slot)].get();
    r->collider = c;
    r->slot = slot;
    r->order = nextOrder++;
    r->layer = c->gameObject()->layer;
    c->SetRecord(r);
    liveColliders.push_back(r);
    MarkDirty(r);
  }

  void DetachFromBody(ColliderRecord* r) {
    BodyRecord* b = r->body;
    if (!b) return;
    auto drop = [r](std::vector<ColliderRecord*>& v) { v.erase(std::remove(v.begin(), v.end(), r), v.end()); };
    drop(b->solids);
    drop(b->triggers);
    r->body = nullptr;
    r->childIndex = -1;
    MarkDirty(b);
  }

  // Bullet never wakes a sleeping body for a collider without a body that appears, moves or
  // goes away; without this a body resting on a vanished floor would hang in the air, and a
  // trigger switched on around a resting body would never report it.
  struct WakeBodies : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (BodyRecord* b = AsBody(o); b && !b->kinematic && !o->isActive()) o->activate(true);
      return true;
    }
  };
  void WakeAround(const btCollisionObject* o) {
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    WakeBodies cb;
    broadphase->aabbTest(lo, hi, cb);
  }

  void RemoveStandalone(ColliderRecord* r) {
    if (r->object) {
      if (r->object->getBroadphaseHandle()) world->removeCollisionObject(r->object.get());
      if (!r->body) WakeAround(r->object.get());
      if (!r->body && !r->trigger) ++staticVersion;
      r->object.reset();
    }
  }

  void RemoveCollider(Collider* c) {
    ColliderRecord* r = c->record();
    if (!r) return;
    DropPairsOf(r);
    RemoveStandalone(r);
    DetachFromBody(r);
    if (r->inDirtyList)
      dirtyColliders.erase(std::remove(dirtyColliders.begin(), dirtyColliders.end(), r), dirtyColliders.end());
    liveColliders.erase(std::remove(liveColliders.begin(), liveColliders.end(), r), liveColliders.end());
    c->SetRecord(nullptr);
    if (r->shape) retiredShapes.push_back(std::move(r->shape));
    int slot = r->slot;
    colliderSlots[size_t(slot)].reset();
    freeSlots.push_back(slot);
  }

  // Every live collider below `root` may now belong to a different body.
  void MarkSubtreeDirty(GameObject* root) {
    for (Collider* c : root->GetComponentsInChildren<Collider>(false))
      if (c->record()) MarkDirty(c->record());
  }

  void AddBody(Rigidbody* rb) {
    if (rb->record()) return;
    auto rec = std::make_unique<BodyRecord>();
    rec->rb = rb;
    rec->index = int(bodies.size());
    rb->SetRecord(rec.get());
    BodyRecord* b = rec.get();
    bodies.push_back(std::move(rec));
    MarkDirty(b);
    MarkSubtreeDirty(rb->gameObject());
  }

  void RemoveBodyFromWorld(BodyRecord* b) {
    if (b->body && b->body->getBroadphaseHandle()) world->removeRigidBody(b->body.get());
  }

  void RemoveBody(Rigidbody* rb) {
    BodyRecord* b = rb->record();
    if (!b) return;
    DropJointsOf(b);
    if (b->body) {
      rb->storedVelocity = b->kinematic ? Vector3(0.f) : FromBt(b->body->getLinearVelocity());
      rb->storedAngularVelocity = b->kinematic ? Vector3(0.f) : FromBt(b->body->getAngularVelocity());
    }
    for (ColliderRecord* c : std::vector<ColliderRecord*>(b->solids)) {
      DetachFromBody(c);
      MarkDirty(c);
    }
    for (ColliderRecord* c : std::vector<ColliderRecord*>(b->triggers)) {
      RemoveStandalone(c);
      DetachFromBody(c);
      MarkDirty(c);
    }
    RemoveBodyFromWorld(b);
    if (b->inDirtyList) dirtyBodies.erase(std::remove(dirtyBodies.begin(), dirtyBodies.end(), b), dirtyBodies.end());
    rb->SetRecord(nullptr);
    int i = b->index;
    if (size_t(i) + 1 != bodies.size()) {
      std::swap(bodies[size_t(i)], bodies.back());
      bodies[size_t(i)]->index = i;
    }
    bodies.pop_back();
  }

  // --- building units --------------------------------------------------------

  static BodyRecord* NearestBody(Collider* c) {
    for (Transform* t = c->transform(); t; t = t->parent())
      for (auto& comp : t->gameObject()->components()) {
        auto* rb = dynamic_cast<Rigidbody*>(comp.get());
        if (rb && rb->record() && rb->IsAlive()) return rb->record();
      }
    return nullptr;
  }

  static void WorldPoseOf(const Collider* c, Vector3& pos, Quaternion& rot) {
    Transform* t = c->transform();
    pos = t->TransformPoint(c->center);
    rot = t->rotation();
  }

  static void RelativePose(const ColliderRecord* r, const BodyRecord* b, Vector3& pos, Quaternion& rot) {
    Vector3 cp;
    Quaternion cr;
    WorldPoseOf(r->collider, cp, cr);
    Transform* bt = b->rb->transform();
    Quaternion inv = glm::inverse(bt->rotation());
    pos = inv * (cp - bt->position());
    rot = inv * cr;
  }

  void RebuildShape(ColliderRecord* r) {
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

  void BuildCollider(ColliderRecord* r) {
    r->dirty = false;
    Collider* c = r->collider;
    BodyRecord* body = NearestBody(c);
    bool trigger = c->isTrigger;
    bool shapeWas = r->shape != nullptr;
    float oldKey[4];
    std::copy(r->key, r->key + 4, oldKey);
    Vector3 oldScale = r->scale;
    RebuildShape(r);
    bool shapeChanged =
        !shapeWas || oldScale != r->scale || !std::equal(oldKey, oldKey + 4, r->key) || r->centerBuilt != c->center;
    bool placeSame = r->body == body && r->trigger == trigger;
    if (placeSame && !shapeChanged && (r->object || (body && !trigger))) {
      r->parentSeen = c->transform()->parent();
      return;
    }
    RemoveStandalone(r);
    DetachFromBody(r);
    r->trigger = trigger;
    r->centerBuilt = c->center;
    r->parentSeen = c->transform()->parent();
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

  void ApplyMotionType(BodyRecord* b) {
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
      body->forceActivationState(DISABLE_DEACTIVATION);
      body->setInterpolationWorldTransform(body->getWorldTransform());
    } else {
      btScalar m = btScalar(std::max(rb->mass, 1e-4f));
      btVector3 inertia(0, 0, 0);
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
    ApplyGravity(b);
  }

  void ApplyGravity(BodyRecord* b) {
    b->gravity = b->rb->useGravity;
    b->body->setGravity(b->gravity && !b->kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
  }

  void ApplyCcd(BodyRecord* b) {
    b->ccd = b->rb->collisionDetectionMode;
    btRigidBody* body = b->body.get();
    if (b->ccd == CollisionDetectionMode::Discrete || !b->hasShape) {
      body->setCcdMotionThreshold(0);
      return;
    }
    btVector3 c;
    btScalar r;
    body->getCollisionShape()->getBoundingSphere(c, r);
    body->setCcdMotionThreshold(r * 0.5f);
    body->setCcdSweptSphereRadius(r * 0.8f);
  }

  /// Brings Bullet in line with the body's fields. Motion changes only where a field changed.
  void SyncSettings(BodyRecord* b) {
    Rigidbody* rb = b->rb;
    btRigidBody* body = b->body.get();
    if (!body) return;
    if (rb->isKinematic != b->kinematic) {
      if (!rb->isKinematic) {
        // Leaving kinematic: start from wherever the transform is now.
        Transform* t = rb->transform();
        PushBodyPose(b, t->position(), t->rotation(), true);
      }
      ApplyMotionType(b);
    } else if (rb->mass != b->mass && !b->kinematic) {
      ApplyMotionType(b);
    }
    if (rb->useGravity != b->gravity) ApplyGravity(b);
    if (rb->drag != b->drag || rb->angularDrag != b->angularDrag) {
      b->drag = rb->drag;
      b->angularDrag = rb->angularDrag;
      body->setDamping(BulletDamping(b->drag, Time::fixedDeltaTime),
                       BulletDamping(b->angularDrag, Time::fixedDeltaTime));
    }
    if (rb->constraints != b->constraints) {
      b->constraints = rb->constraints;
      int c = b->constraints;
      b->linearFactor = Vector3(c & RigidbodyConstraints::FreezePositionX ? 0.f : 1.f,
                                c & RigidbodyConstraints::FreezePositionY ? 0.f : 1.f,
                                c & RigidbodyConstraints::FreezePositionZ ? 0.f : 1.f);
      b->angularFactor = Vector3(c & RigidbodyConstraints::FreezeRotationX ? 0.f : 1.f,
                                 c & RigidbodyConstraints::FreezeRotationY ? 0.f : 1.f,
                                 c & RigidbodyConstraints::FreezeRotationZ ? 0.f : 1.f);
      body->setLinearFactor(ToBt(b->linearFactor));
      body->setAngularFactor(ToBt(b->angularFactor));
      body->setLinearVelocity(body->getLinearVelocity() * ToBt(b->linearFactor));
      body->setAngularVelocity(body->getAngularVelocity() * ToBt(b->angularFactor));
    }
    if (rb->collisionDetectionMode != b->ccd) ApplyCcd(b);
    b->detect = rb->detectCollisions;
  }

  void PushBodyPose(BodyRecord* b, const Vector3& p, const Quaternion& q, bool teleport) {
    b->pos = p;
    b->rot = q;
    Vector3 bp = p + q * b->offPos;
    Quaternion bq = q * b->offRot;
    btTransform tr(ToBt(bq), ToBt(bp));
    b->body->setWorldTransform(tr);
    if (teleport) {
      b->body->setInterpolationWorldTransform(tr);
      if (!b->kinematic) b->body->activate(true);
    }
  }

  void BuildBody(BodyRecord* b) {
    b->dirty = false;
    Rigidbody* rb = b->rb;
    Vector3 vel = rb->storedVelocity, ang = rb->storedAngularVelocity;
    bool hadBody = b->body != nullptr;
    if (hadBody) {
      vel = FromBt(b->body->getLinearVelocity());
      ang = FromBt(b->body->getAngularVelocity());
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
      b->direct = true;
      b->offPos = c->pos;
      b->offRot = c->rot;
      c->childIndex = 0;
      shape = c->shape.get();
    } else if (b->solids.size() > 1) {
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
    // Apply every setting afresh.
    b->kinematic = !rb->isKinematic;
    b->gravity = !rb->useGravity;
    b->drag = rb->drag - 1.f;
    b->constraints = ~rb->constraints;
    b->ccd = rb->collisionDetectionMode == CollisionDetectionMode::Discrete ? CollisionDetectionMode::Continuous
                                                                            : CollisionDetectionMode::Discrete;
    SyncSettings(b);
    if (!b->kinematic) {
      b->body->setLinearVelocity(ToBt(vel) * ToBt(b->linearFactor));
      b->body->setAngularVelocity(ToBt(ang) * ToBt(b->angularFactor));
    }
    world->addRigidBody(b->body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (!b->kinematic) b->body->activate(true);
  }

  void Flush() {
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
    retiredShapes.clear();
    flushing = false;
  }

  // --- step ------------------------------------------------------------------

  void DetectChanges() {
    for (ColliderRecord* r : liveColliders) {
      Collider* c = r->collider;
      r->layer = c->gameObject()->layer;
      if (r->dirty) continue;
      float key[4];
      c->ShapeKey(key);
      if (c->isTrigger != r->trigger || c->center != r->centerBuilt || !std::equal(key, key + 4, r->key) ||
          c->transform()->parent() != r->parentSeen || AbsScale(c->transform()->lossyScale()) != r->scale)
        MarkDirty(r);
    }
  }

  void PushPoses() {
    for (auto& bp : bodies) {
      BodyRecord* b = bp.get();
      SyncSettings(b);
      Transform* t = b->rb->transform();
      Vector3 p = t->position();
      Quaternion q = t->rotation();
      if (!SamePose(p, q, b->pos, b->rot)) PushBodyPose(b, p, q, !b->kinematic);
      // A solid on a child object that moved relative to its body reshapes the body.
      if (b->solids.size() > 1 || (b->direct && b->solids[0]->collider->gameObject() != b->rb->gameObject())) {
        for (ColliderRecord* c : b->solids) {
          Vector3 rp;
          Quaternion rq;
          RelativePose(c, b, rp, rq);
          if (SamePose(rp, rq, c->pos, c->rot)) continue;
          if (b->direct) {
            MarkDirty(b);
          } else {
            c->pos = rp;
            c->rot = rq;
            b->compound->updateChildTransform(c->childIndex, btTransform(ToBt(rq), ToBt(rp)), true);
          }
        }
      }
      if (!b->kinematic) ClampSpin(b);
    }
    for (ColliderRecord* r : liveColliders) {
      if (!r->object) continue;
      Vector3 p;
      Quaternion q;
      WorldPoseOf(r->collider, p, q);
      if (SamePose(p, q, r->pos, r->rot)) continue;
      r->pos = p;
      r->rot = q;
      if (!r->body) WakeAround(r->object.get());  // what it leaves behind
      r->object->setWorldTransform(btTransform(ToBt(q), ToBt(p)));
      if (!r->body) {
        world->updateSingleAabb(r->object.get());
        WakeAround(r->object.get());
        if (!r->trigger) ++staticVersion;
      }
    }
  }

  void ClampSpin(BodyRecord* b) {
    float maxW = b->rb->maxAngularVelocity;
    btVector3 w = b->body->getAngularVelocity();
    btScalar len2 = w.length2();
    if (maxW >= 0 && len2 > btScalar(maxW) * maxW) b->body->setAngularVelocity(w * (maxW / std::sqrt(len2)));
  }

  void WriteBack() {
    bool anyNested = false;
    for (auto& bp : bodies) {
      BodyRecord* b = bp.get();
      if (b->kinematic || !b->body->isActive()) continue;
      ClampSpin(b);
      const btTransform& tr = b->body->getWorldTransform();
      Quaternion bq = FromBt(tr.getRotation());
      Vector3 bpos = FromBt(tr.getOrigin());
      Quaternion q = b->direct ? bq * glm::inverse(b->offRot) : bq;
      Vector3 p = bpos - q * b->offPos;
      if (SamePose(p, q, b->pos, b->rot)) continue;
      b->pos = p;
      b->rot = q;
      b->rb->transform()->SetPositionAndRotation(p, q);
      anyNested |= b->nested;
    }
    // A body below another (ragdoll bones) is dragged along when its ancestor's pose is written
    // after its own; write it again, once per level of misordering.
    for (int pass = 0; anyNested && pass < 8; ++pass) {
      anyNested = false;
      for (auto& bp : bodies) {
        BodyRecord* b = bp.get();
        if (!b->nested || b->kinematic) continue;
        Transform* t = b->rb->transform();
        if (SamePose(t->position(), t->rotation(), b->pos, b->rot)) continue;
        t->SetPositionAndRotation(b->pos, b->rot);
        anyNested = true;
      }
    }
  }

  /// Brings Bullet up to date with the scene: structure, settings and transforms.
  void SyncTransforms() {
    DetectChanges();
    Flush();
    PushPoses();
    Flush();  // bodies whose solids moved on child objects
  }

  void Step(float dt) {
    SyncTransforms();
    SyncJoints(world.get());
    world->stepSimulation(btScalar(dt), 0, btScalar(dt));
    WriteBack();
    ScanContacts();
    Dispatch();
  }

  // --- contacts --------------------------------------------------------------

  static uint64_t Key(int a, int b) { return (uint64_t(uint32_t(a)) << 32) | uint32_t(b); }

  void ScanContacts() {
    newPairs.clear();
    contacts.clear();
    int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
      int points = m->getNumContacts();
      if (points == 0) continue;
      const btCollisionObject* o0 = m->getBody0();
      const btCollisionObject* o1 = m->getBody1();
      // Points of one collider pair come from the same manifold, one after another; a
      // manifold between two single shapes holds one pair only.
      ColliderRecord *last0 = nullptr, *last1 = nullptr;
      PairKind kind = kNone;
      bool swap = false;
      int pairIndex = -1;
      for (int j = 0; j < points; ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        ColliderRecord* r0 = RecordFor(o0, pt.m_index0);
        ColliderRecord* r1 = RecordFor(o1, pt.m_index1);
        if (!r0 || !r1 || r0 == r1) continue;
        if (r0 != last0 || r1 != last1) {
          last0 = r0;
          last1 = r1;
          kind = Classify(r0, r1);
          swap = r0->slot > r1->slot;
          pairIndex = -1;
        }
        if (kind == kNone) continue;
        float limit = kind == kTrigger ? 0.f : 0.01f;
        if (pt.getDistance() > limit) continue;
        if (pairIndex < 0) {
          uint64_t key = swap ? Key(r1->slot, r0->slot) : Key(r0->slot, r1->slot);
          for (size_t k = newPairs.size(); k-- > 0 && k + 4 >= newPairs.size();)
            if (newPairs[k].key == key) {
              pairIndex = int(k);
              break;
            }
          if (pairIndex < 0) {
            pairIndex = int(newPairs.size());
            newPairs.push_back(Pair{key, uint8_t(kind), 0, -1});
          }
        }
        if (kind != kCollision) continue;
        Pair& pair = newPairs[size_t(pairIndex)];
        if (pair.contacts < 0) {
          pair.contacts = int(contacts.size());
          contacts.emplace_back();
        }
        ContactData& cd = contacts[size_t(pair.contacts)];
        if (cd.count >= 4) continue;
        cd.point[cd.count] = FromBt(pt.getPositionWorldOnB());
        Vector3 nrm = FromBt(pt.m_normalWorldOnB);
        cd.normalOnB[cd.count] = swap ? -nrm : nrm;
        cd.distance[cd.count] = float(pt.getDistance());
        ++cd.count;
      }
    }
    std::sort(newPairs.begin(), newPairs.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    // Merge duplicates (a pair seen through two manifolds).
    size_t w = 0;
    for (size_t r = 0; r < newPairs.size(); ++r) {
      if (w > 0 && newPairs[w - 1].key == newPairs[r].key) continue;
      newPairs[w++] = newPairs[r];
    }
    newPairs.resize(w);

    events.clear();
    size_t i = 0, j = 0;
    auto colliderAt = [this](uint64_t key, bool high) {
      return colliderSlots[size_t(high ? (key >> 32) : (key & 0xffffffffu))]->collider;
    };
    auto push = [&](EventType type, const Pair& p, uint8_t entered) {
      events.push_back(
          Event{type, p.kind, entered, p.key, colliderAt(p.key, true), colliderAt(p.key, false), p.contacts});
    };
    while (i < pairs.size() || j < newPairs.size()) {
      if (j == newPairs.size() || (i < pairs.size() && pairs[i].key < newPairs[j].key)) {
        push(kExit, pairs[i], pairs[i].entered);
        ++i;
      } else if (i == pairs.size() || newPairs[j].key < pairs[i].key) {
        push(kEnter, newPairs[j], 0);
        ++j;
      } else {
        if (pairs[i].kind == newPairs[j].kind) {
          newPairs[j].entered = pairs[i].entered;
          push(kStay, newPairs[j], 0);
        } else {
          push(kExit, pairs[i], pairs[i].entered);
          push(kEnter, newPairs[j], 0);
        }
        ++i;
        ++j;
      }
    }
    pairs.swap(newPairs);
  }

  Pair* FindPair(uint64_t key) {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key, [](const Pair& p, uint64_t k) { return p.key < k; });
    return it != pairs.end() && it->key == key ? &*it : nullptr;
  }

  PendingExit* FindPendingExit(const Collider* a, const Collider* b) {
    for (size_t i = pendingExits.size(); i-- > 0;)
      if (pendingExits[i].a.get() == a && pendingExits[i].b.get() == b) return &pendingExits[i];
    return nullptr;
  }

  void DropPairsOf(ColliderRecord* r) {
    uint32_t s = uint32_t(r->slot);
    size_t w = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
      Pair& p = pairs[i];
      if (uint32_t(p.key >> 32) == s || uint32_t(p.key) == s) {
        // Kept even when no side has entered yet: an enter still due in this dispatch finds it.
        pendingExits.push_back(PendingExit{Ptr<Collider>(colliderSlots[size_t(p.key >> 32)]->collider),
                                           Ptr<Collider>(colliderSlots[size_t(p.key & 0xffffffffu)]->collider), p.kind,
                                           p.entered});
        continue;
      }
      pairs[w++] = p;
    }
    pairs.resize(w);
  }

  static Vector3 BodyVelocity(const ColliderRecord* r) {
    const BodyRecord* b = r ? r->body : nullptr;
    return b && b->body && !b->kinematic ? FromBt(b->body->getLinearVelocity()) : Vector3(0.f);
  }

  Collision MakeCollision(Collider* self, Collider* other, int contactIndex, bool selfIsA) {
    Collision col;
    col.collider = other;
    ColliderRecord* orec = other->record();
    ColliderRecord* srec = self->record();
    Rigidbody* orb = orec && orec->body ? orec->body->rb : nullptr;
    col.rigidbody = orb;
    col.relativeVelocity = BodyVelocity(orec) - BodyVelocity(srec);
    if (contactIndex >= 0) {
      const ContactData& cd = contacts[size_t(contactIndex)];
      col.contactCount = cd.count;
      for (int k = 0; k < cd.count; ++k) {
        ContactPoint& cp = col.contacts[k];
        cp.point = cd.point[k];
        cp.normal = selfIsA ? cd.normalOnB[k] : -cd.normalOnB[k];
        cp.separation = cd.distance[k];
        cp.thisCollider = self;
        cp.otherCollider = other;
      }
    }
    return col;
  }

  void Deliver(EventType type, uint8_t kind, Collider* self, Collider* other, int contactIndex, bool selfIsA) {
    if (!self->IsAlive() || !other->IsAlive()) return;
    GameObject* go = self->gameObject();
    if (!go || !go->activeInHierarchy()) return;
    Collision col;
    if (kind == kCollision) col = MakeCollision(self, other, type == kExit ? -1 : contactIndex, selfIsA);
    // Physics messages reach every component of the object, disabled ones included, as in the
    // usual engine semantics game code is written against. A handler may destroy the object;
    // its memory lasts until the end of the frame.
    for (size_t i = 0; go->IsAlive() && i < go->components().size(); ++i) {
      Component* c = go->components()[i].get();
      if (!c->IsAlive() || !go->activeInHierarchy()) continue;
      if (!other->IsAlive()) return;
      if (kind == kTrigger) {
        if (type == kEnter)
          c->OnTriggerEnter(other);
        else if (type == kStay)
          c->OnTriggerStay(other);
        else
          c->OnTriggerExit(other);
      } else {
        if (type == kEnter)
          c->OnCollisionEnter(col);
        else if (type == kStay)
          c->OnCollisionStay(col);
        else
          c->OnCollisionExit(col);
      }
    }
  }

  void Dispatch() {
    // Exits of colliders that left the world since the last step come first.
    deliveringExits.swap(pendingExits);
    for (PendingExit& e : deliveringExits) {
      Collider* a = e.a.get();
      Collider* b = e.b.get();
      if (!a || !b) continue;
      if (e.entered & 1) Deliver(kExit, e.kind, a, b, -1, true);
      if (e.entered & 2) Deliver(kExit, e.kind, b, a, -1, false);
    }
    deliveringExits.clear();
    for (size_t i = 0; i < events.size(); ++i) {
      Event e = events[i];
      if (!e.a->IsAlive() || !e.b->IsAlive()) continue;
      switch (e.type) {
        case kExit:
          if (e.entered & 1) Deliver(kExit, e.kind, e.a, e.b, -1, true);
          if (e.entered & 2) Deliver(kExit, e.kind, e.b, e.a, -1, false);
          break;
        case kEnter:
        case kStay:
          for (int side = 0; side < 2; ++side) {
            uint8_t* entered = nullptr;
            if (Pair* p = FindPair(e.key)) {
              entered = &p->entered;
            } else {
              // A handler ended the pair during this dispatch (disabled a collider, deactivated an
              // object). The other side still hears the enter of this step, then its exit.
              if (e.type != kEnter) break;
              PendingExit* x = FindPendingExit(e.a, e.b);
              if (!x) break;
              if (!(side == 0 ? e.a : e.b)->record()) continue;  // the side that left hears nothing
              entered = &x->entered;
            }
            uint8_t bit = uint8_t(1 << side);
            if (e.type == kEnter) {
              *entered |= bit;
            } else if (!(*entered & bit)) {
              continue;
            }
            if (side == 0)
              Deliver(e.type, e.kind, e.a, e.b, e.contacts, true);
            else
              Deliver(e.type, e.kind, e.b, e.a, e.contacts, false);
          }
          break;
      }
    }
  }

  // --- queries -----------------------------------------------------------------

  bool Accepts(const ColliderRecord* r, int layerMask, bool triggers) const {
    if (r->trigger && !triggers) return false;
    int layer = r->layer;
    return layer >= 0 && layer < 32 && ((uint32_t(layerMask) >> layer) & 1u);
  }
};

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  if (!a->isActive() && !b->isActive()) return false;  // both asleep or static: contacts stay as they were
  if (!a->checkCollideWith(b) || !b->checkCollideWith(a)) return false;  // bodies a joint ties together
  return w->UnitsMayTouch(a, b);
}
bool Dispatcher::needsResponse(const btCollisionObject* a, const btCollisionObject* b) {
  return btCollisionDispatcher::needsResponse(a, b) && w->UnitsMayTouch(a, b);
}

struct BroadphaseFilter : btOverlapFilterCallback {
  WorldImpl* w;
  explicit BroadphaseFilter(WorldImpl* impl) : w(impl) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    if (o0->getUserIndex() == 0 || o1->getUserIndex() == 0) return true;  // query objects
    return w->MayEverTouch(o0, o1);
  }
};

namespace {
// Layers of the colliders inside compound bodies are checked child by child.
bool ChildLayersCollide(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* r0 = static_cast<ColliderRecord*>(s0->getUserPointer());
  auto* r1 = static_cast<ColliderRecord*>(s1->getUserPointer());
  if (!r0 || !r1 || !currentImpl) return true;
  return currentImpl->LayersCollide(r0->layer, r1->layer);
}
}  // namespace

}  // namespace detail

using detail::ColliderRecord;
using detail::WorldImpl;

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<WorldImpl>()), engine_(&engine) {
  WorldImpl& w = *impl_;
  w.owner = this;
  std::fill(std::begin(w.layerMatrix), std::end(w.layerMatrix), ~0u);
  w.config = std::make_unique<btDefaultCollisionConfiguration>();
  w.dispatcher = std::make_unique<detail::Dispatcher>(w.config.get(), &w);
  w.broadphase = std::make_unique<btDbvtBroadphase>();
  w.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  w.world =
      std::make_unique<btDiscreteDynamicsWorld>(w.dispatcher.get(), w.broadphase.get(), w.solver.get(), w.config.get());
  w.world->setGravity(detail::ToBt(w.gravity));
  w.world->setForceUpdateAllAabbs(false);
  w.filter = std::make_unique<detail::BroadphaseFilter>(&w);
  w.world->getPairCache()->setOverlapFilterCallback(w.filter.get());
  gCompoundChildShapePairCallback = &detail::ChildLayersCollide;
  gCompoundCompoundChildShapePairCallback = &detail::ChildLayersCollide;
  previous_ = detail::currentWorld;
  detail::currentWorld = this;
  detail::currentImpl = impl_.get();
  systemId_ = engine.AddSystem(
      FramePhase::FixedStep, [this] { Step(Time::fixedDeltaTime); }, 0);
}

PhysicsWorld::~PhysicsWorld() {
  engine_->RemoveSystem(systemId_);
  WorldImpl& w = *impl_;
  detail::ReleaseJoints(w.world.get());
  // Components outlive the world only when the app tears down in the wrong order; leave them unregistered.
  for (ColliderRecord* r : w.liveColliders) {
    if (r->object && r->object->getBroadphaseHandle()) w.world->removeCollisionObject(r->object.get());
    r->collider->SetRecord(nullptr);
  }
  for (auto& b : w.bodies) {
    if (b->body) {
      if (!b->kinematic) {
        b->rb->storedVelocity = detail::FromBt(b->body->getLinearVelocity());
        b->rb->storedAngularVelocity = detail::FromBt(b->body->getAngularVelocity());
      }
      if (b->body->getBroadphaseHandle()) w.world->removeRigidBody(b->body.get());
    }
    b->rb->SetRecord(nullptr);
  }
  w.bodies.clear();
  w.liveColliders.clear();
  w.colliderSlots.clear();
  w.world.reset();
  if (detail::currentWorld == this) {
    detail::currentWorld = previous_;
    detail::currentImpl = previous_ ? previous_->impl_.get() : nullptr;
  }
  if (!detail::currentImpl) {
    gCompoundChildShapePairCallback = nullptr;
    gCompoundCompoundChildShapePairCallback = nullptr;
  }
}

PhysicsWorld* PhysicsWorld::Get() { return detail::currentWorld; }

void PhysicsWorld::Step(float dt) {
  if (dt <= 0) return;
  impl_->Step(dt);
}

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(const Vector3& g) {
  impl_->gravity = g;
  impl_->world->setGravity(detail::ToBt(g));
  for (auto& b : impl_->bodies)
    if (b->body) impl_->ApplyGravity(b.get());
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    LogWarning("IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " + std::to_string(b));
    return;
  }
  auto set = [&](int row, int col) {
    if (ignore)
      impl_->layerMatrix[row] &= ~(1u << col);
    else
      impl_->layerMatrix[row] |= 1u << col;
  };
  set(a, b);
  set(b, a);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return !impl_->LayersCollide(a, b); }
bool PhysicsWorld::LayersCollide(int a, int b) const { return impl_->LayersCollide(a, b); }

uint64_t PhysicsWorld::staticGeometryVersion() const {
  impl_->SyncTransforms();
  return impl_->staticVersion;
}

void PhysicsWorld::ForEachStaticCollider(const std::function<void(Collider&)>& fn) const {
  impl_->SyncTransforms();
  std::vector<ColliderRecord*> sorted;
  for (ColliderRecord* r : impl_->liveColliders)
    if (!r->body && !r->trigger && r->object) sorted.push_back(r);
  std::sort(sorted.begin(), sorted.end(), [](auto* x, auto* y) { return x->order < y->order; });
  // Copied first: `fn` may enable or disable colliders.
  std::vector<Ptr<Collider>> colliders;
  colliders.reserve(sorted.size());
  for (ColliderRecord* r : sorted) colliders.emplace_back(r->collider);
  for (auto& c : colliders)
    if (c) fn(*c);
}

void PhysicsWorld::CollectStaticGeometry(int layerMask, std::vector<float>& verts, std::vector<int>& tris) const {
  ForEachStaticCollider([&](Collider& c) {
    int layer = c.gameObject()->layer;
    if (layer >= 0 && layer < 32 && ((uint32_t(layerMask) >> layer) & 1u)) c.AppendTriangles(verts, tris);
  });
}

int PhysicsWorld::bodyCount() const { return int(impl_->bodies.size()); }
int PhysicsWorld::collisionObjectCount() const {
  impl_->Flush();
  return impl_->world->getNumCollisionObjects();
}

int PhysicsWorld::contactManifoldCount() const { return impl_->dispatcher->getNumManifolds(); }

void PhysicsWorld::Add(Collider* c) { impl_->AddCollider(c); }
void PhysicsWorld::Remove(Collider* c) { impl_->RemoveCollider(c); }
void PhysicsWorld::Add(Rigidbody* rb) { impl_->AddBody(rb); }
void PhysicsWorld::Remove(Rigidbody* rb) { impl_->RemoveBody(rb); }
void PhysicsWorld::Flush() { impl_->Flush(); }

void PhysicsWorld::SyncBody(Rigidbody* rb) {
  impl_->Flush();
  if (rb->record()) impl_->SyncSettings(rb->record());
}

// --- queries -------------------------------------------------------------------

namespace {
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  WorldImpl* w;
  int mask;
  bool triggers;
  ColliderRecord* best = nullptr;
  RayCallback(const btVector3& from, const btVector3& to, WorldImpl* impl, int m, bool t)
      : ClosestRayResultCallback(from, to), w(impl), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (auto* b = WorldImpl::AsBody(o)) return b->hasShape;
    return WorldImpl::AsCollider(o) != nullptr;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRecord* rec = WorldImpl::RecordFor(r.m_collisionObject, child);
    // A ray that starts inside a collider does not hit it.
    if (!rec || !w->Accepts(rec, mask, triggers) || r.m_hitFraction <= 0) return m_closestHitFraction;
    best = rec;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }
};

struct SphereCallback : btCollisionWorld::ContactResultCallback {
  WorldImpl* w;
  const btCollisionObject* probe;
  int mask;
  bool triggers;
  uint32_t stamp;
  std::vector<ColliderRecord*>& found;
  SphereCallback(WorldImpl* impl, const btCollisionObject* p, int m, bool t, uint32_t s,
                 std::vector<ColliderRecord*>& out)
      : w(impl), probe(p), mask(m), triggers(t), stamp(s), found(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (auto* b = WorldImpl::AsBody(o)) return b->hasShape;
    return WorldImpl::AsCollider(o) != nullptr;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;
    bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    ColliderRecord* rec = WorldImpl::RecordFor(other, probeFirst ? index1 : index0);
    if (!rec || rec->queryStamp == stamp || !w->Accepts(rec, mask, triggers)) return 0;
    rec->queryStamp = stamp;
    found.push_back(rec);
    return 0;
  }
};

bool QueryTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) {
  Vector3 dir = math::Normalized(direction);
  if (dir == Vector3(0.f)) return false;
  impl_->SyncTransforms();
  // Beyond this Bullet's tree walk loses precision; the arenas are far smaller.
  constexpr float kFar = 1e5f;
  float dist = (std::isfinite(maxDistance) && maxDistance >= 0) ? std::min(maxDistance, kFar) : kFar;
  btVector3 from = detail::ToBt(origin), to = detail::ToBt(origin + dir * dist);
  RayCallback cb(from, to, impl_.get(), layerMask, QueryTriggers(triggers));
  impl_->world->rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.best) return false;
  if (hit) {
    hit->point = detail::FromBt(cb.m_hitPointWorld);
    hit->normal = math::Normalized(detail::FromBt(cb.m_hitNormalWorld));
    hit->distance = float(cb.m_closestHitFraction) * dist;
    hit->collider = cb.best->collider;
  }
  return true;
}

int PhysicsWorld::OverlapSphere(const Vector3& position, float radius, std::vector<Collider*>& out, int layerMask,
                                QueryTriggerInteraction triggers) {
  out.clear();
  impl_->SyncTransforms();
  btSphereShape sphere(btScalar(std::max(radius, 1e-4f)));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), detail::ToBt(position)));
  std::vector<ColliderRecord*>& found = impl_->queryFound;  // no game code runs in between
  found.clear();
  uint32_t stamp = ++impl_->queryStamp;
  SphereCallback cb(impl_.get(), &probe, layerMask, QueryTriggers(triggers), stamp, found);
  impl_->world->contactTest(&probe, cb);
  std::sort(found.begin(), found.end(), [](auto* x, auto* y) { return x->order < y->order; });
  for (ColliderRecord* r : found) out.push_back(r->collider);
  return int(out.size());
}

}  // namespace engine
