// The physics world's set-up and tear-down, its layer matrix, and the filters
// through which Bullet asks which pairs may touch.
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/JointInternal.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace engine {
namespace detail {

// The constructor makes its world the current one and remembers the one before; the destructor
// puts that one back.
PhysicsWorld* currentWorld = nullptr;
// Bullet's child-pair callbacks are plain function pointers without a context argument, so
// ChildLayersCollide finds the layer matrix through this global.
WorldImpl* currentImpl = nullptr;

// Each row holds one bit per other layer. With layers 2 and 5 ignored, bit 5 of row 2 is 0 and the
// answer is false. Layers outside 0..31 collide with everything, whereas Accepts turns them away
// from queries.
bool WorldImpl::LayersCollide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return true;
  return (layerMatrix[a] >> b) & 1u;
}

// The user index must be checked before the cast, since the user pointer may hold either record
// type. Objects tagged as neither, such as the probe of OverlapSphere, give null.
ColliderRecord* WorldImpl::AsCollider(const btCollisionObject* o) {
  return o->getUserIndex() == kColliderUnit ? static_cast<ColliderRecord*>(o->getUserPointer()) : nullptr;
}

BodyRecord* WorldImpl::AsBody(const btCollisionObject* o) {
  return o->getUserIndex() == kBodyUnit ? static_cast<BodyRecord*>(o->getUserPointer()) : nullptr;
}

// A trigger that belongs to a body has a collision object of its own, so its body is reached
// through the collider record.
BodyRecord* WorldImpl::BodyOf(const btCollisionObject* o) {
  if (BodyRecord* b = AsBody(o)) return b;
  if (ColliderRecord* c = AsCollider(o)) return c->body;
  return nullptr;
}

/// The collider a contact point belongs to (`child` is the compound child index, or -1).
ColliderRecord* WorldImpl::RecordFor(const btCollisionObject* o, int child) {
  if (ColliderRecord* c = AsCollider(o)) return c;
  BodyRecord* b = AsBody(o);
  if (!b || b->solids.empty()) return nullptr;
  // A direct body's shape is no compound, so `child` means nothing here and is ignored.
  if (b->direct) return b->solids[0];
  // `solids` must stay in the order of the compound's children, or contacts and hits go to the
  // wrong collider. An index out of range gives null, which callers skip.
  if (child < 0 || child >= int(b->solids.size())) return nullptr;
  return b->solids[size_t(child)];
}

// Pairs that can never touch, whatever settings change later, never enter the pair cache.
bool WorldImpl::MayEverTouch(const btCollisionObject* o0, const btCollisionObject* o1) const {
  BodyRecord* b0 = BodyOf(o0);
  BodyRecord* b1 = BodyOf(o1);
  // Covers a body's own triggers too: they never meet its solids.
  if (b0 && b0 == b1) return false;
  if (AsBody(o0) && !AsBody(o0)->hasShape) return false;
  if (AsBody(o1) && !AsBody(o1)->hasShape) return false;
  ColliderRecord* c0 = AsCollider(o0);
  ColliderRecord* c1 = AsCollider(o1);
  if (c0 && c1 && !b0 && !b1 && !c0->trigger && !c1->trigger) return false;  // static scenery
  return c0 || c1 || (b0 && b1);
}

// The event matrix at the level of collision objects (layers of compound children are checked per child).
bool WorldImpl::UnitsMayTouch(const btCollisionObject* o0, const btCollisionObject* o1) const {
  if (!MayEverTouch(o0, o1)) return false;
  BodyRecord* b0 = BodyOf(o0);
  BodyRecord* b1 = BodyOf(o1);
  // `detect` can change while a pair is cached, so it is tested here and not in MayEverTouch.
  if ((b0 && !b0->detect) || (b1 && !b1->detect)) return false;
  ColliderRecord* c0 = AsCollider(o0);
  ColliderRecord* c1 = AsCollider(o1);
  bool t0 = c0 && c0->trigger, t1 = c1 && c1->trigger;
  // A trigger pair needs a body on at least one side, and a kinematic one is enough.
  if (t0 || t1) {
    if (!b0 && !b1) return false;
  } else {
    // Two solids need a dynamic body between them: kinematic against kinematic or against scenery
    // makes no contacts.
    bool dyn0 = b0 && !b0->kinematic, dyn1 = b1 && !b1->kinematic;
    if (!dyn0 && !dyn1) return false;
  }
  // A compound body has no single layer, so its side stays null and the layer test is left to
  // ChildLayersCollide and Classify.
  ColliderRecord* s0 = c0 ? c0 : (b0 && b0->direct ? b0->solids[0] : nullptr);
  ColliderRecord* s1 = c1 ? c1 : (b1 && b1->direct ? b1->solids[0] : nullptr);
  if (s0 && s1 && !LayersCollide(s0->layer, s1->layer)) return false;
  return true;
}

// The event matrix for one collider pair.
PairKind WorldImpl::Classify(const ColliderRecord* a, const ColliderRecord* b) const {
  // Repeats the rules of UnitsMayTouch with the exact colliders known, which ScanContacts needs
  // for compounds. A solid on a kinematic body gives kNone against a static solid but kTrigger
  // against a static trigger.
  if (a->body && a->body == b->body) return kNone;
  if ((a->body && !a->body->detect) || (b->body && !b->body->detect)) return kNone;
  if (!LayersCollide(a->layer, b->layer)) return kNone;
  if (a->trigger || b->trigger) return (a->body || b->body) ? kTrigger : kNone;
  bool dynA = a->body && !a->body->kinematic, dynB = b->body && !b->body->kinematic;
  return (dynA || dynB) ? kCollision : kNone;
}

// Asked again for pairs already in the cache, so changed layers, `detect` or kinematic settings
// take effect without rebuilding the pair.
bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  if (!a->isActive() && !b->isActive()) return false;  // both asleep or static: contacts stay as they were
  if (!a->checkCollideWith(b) || !b->checkCollideWith(a)) return false;  // bodies a joint ties together
  return w->UnitsMayTouch(a, b);
}
// The base test turns down objects flagged as having no contact response, so pairs can be detected
// without being pushed apart.
bool Dispatcher::needsResponse(const btCollisionObject* a, const btCollisionObject* b) {
  return btCollisionDispatcher::needsResponse(a, b) && w->UnitsMayTouch(a, b);
}

namespace {
// Layers of the colliders inside compound bodies are checked child by child.
bool ChildLayersCollide(const btCollisionShape* s0, const btCollisionShape* s1) {
  // A compound child's shape must carry its ColliderRecord as user pointer. Where one is missing
  // the pair is let through, and Classify still judges its events.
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
  // All bits set: every layer collides with every other until IgnoreLayerCollision clears some.
  std::fill(std::begin(w.layerMatrix), std::end(w.layerMatrix), ~0u);
  w.config = std::make_unique<btDefaultCollisionConfiguration>();
  w.dispatcher = std::make_unique<detail::Dispatcher>(w.config.get(), &w);
  w.broadphase = std::make_unique<btDbvtBroadphase>();
  w.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  // Bullet keeps plain pointers to these four parts and owns none of them, so they must outlive
  // the world.
  w.world =
      std::make_unique<btDiscreteDynamicsWorld>(w.dispatcher.get(), w.broadphase.get(), w.solver.get(), w.config.get());
  w.world->setGravity(detail::ToBt(w.gravity));
  // Bullet now refreshes bounds only for active objects, which is why PushColliderPoses calls
  // updateSingleAabb for each bodyless collider it moves.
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
  // The registered step captures `this`, so it must be gone before anything is torn down.
  engine_->RemoveSystem(systemId_);
  WorldImpl& w = *impl_;
  // Constraints refer to the rigid bodies, so they go while those bodies still exist.
  detail::ReleaseJoints(w.world.get());
  // Components outlive the world only when the app tears down in the wrong order; leave them unregistered.
  for (ColliderRecord* r : w.liveColliders) {
    // An object without a broadphase handle is not in the Bullet world and must not be removed
    // from it.
    if (r->object && r->object->getBroadphaseHandle()) w.world->removeCollisionObject(r->object.get());
    r->collider->SetRecord(nullptr);
  }
  for (auto& b : w.bodies) {
    if (b->body) {
      // The velocities of dynamic bodies are saved on the component before the Bullet body holding
      // them is freed.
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
  // Reset by hand after the objects are out and while the dispatcher, broadphase and solver it
  // points to are still alive.
  w.world.reset();
  if (detail::currentWorld == this) {
    detail::currentWorld = previous_;
    detail::currentImpl = previous_ ? previous_->impl_.get() : nullptr;
  }
  // The callbacks are shared by all worlds, so they are cleared only when no current world is
  // left.
  if (!detail::currentImpl) {
    gCompoundChildShapePairCallback = nullptr;
    gCompoundCompoundChildShapePairCallback = nullptr;
  }
}

PhysicsWorld* PhysicsWorld::Get() { return detail::currentWorld; }

void PhysicsWorld::Step(float dt) {
  // A zero or negative step does nothing at all: no sync, no contact scan and no events, and
  // pending exits wait for the next real step.
  if (dt <= 0) return;
  impl_->Step(dt);
}

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(const Vector3& g) {
  impl_->gravity = g;
  // Bullet's setGravity writes to the active bodies itself, so ApplyGravity has to run for each
  // body afterwards.
  impl_->world->setGravity(detail::ToBt(g));
  for (auto& b : impl_->bodies)
    if (b->body) impl_->ApplyGravity(b.get());
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    LogWarning("IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " + std::to_string(b));
    return;
  }
  // LayersCollide reads only the row of its first argument and pairs arrive in either order, so
  // both halves must agree. Ignoring 2 and 5 clears bit 5 of row 2 and bit 2 of row 5.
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

int PhysicsWorld::bodyCount() const { return int(impl_->bodies.size()); }
int PhysicsWorld::collisionObjectCount() const {
  // Colliders and bodies waiting for a rebuild are settled first, so that the count includes them.
  impl_->Flush();
  return impl_->world->getNumCollisionObjects();
}

// Also counts manifolds that hold no points, which ScanContacts passes over.
int PhysicsWorld::contactManifoldCount() const { return impl_->dispatcher->getNumManifolds(); }

void PhysicsWorld::Add(Collider* c) { impl_->AddCollider(c); }
void PhysicsWorld::Remove(Collider* c) { impl_->RemoveCollider(c); }
void PhysicsWorld::Add(Rigidbody* rb) { impl_->AddBody(rb); }
void PhysicsWorld::Remove(Rigidbody* rb) { impl_->RemoveBody(rb); }
void PhysicsWorld::Flush() { impl_->Flush(); }
void PhysicsWorld::KeepRecord(Collider* c) { impl_->KeepRecord(c); }
void PhysicsWorld::KeepRecord(Rigidbody* rb) { impl_->KeepRecord(rb); }
void PhysicsWorld::DropKeptRecord(Collider* c) { impl_->DropKeptRecord(c); }
void PhysicsWorld::DropKeptRecord(Rigidbody* rb) { impl_->DropKeptRecord(rb); }
// Includes the spare records, so the figure can exceed the number of colliders in the world.
int PhysicsWorld::colliderRecordCount() const {
  return int(impl_->liveColliders.size() + impl_->spareColliders.size());
}
int PhysicsWorld::bodyRecordCount() const { return int(impl_->bodies.size() + impl_->spareBodies.size()); }

void PhysicsWorld::SyncBody(Rigidbody* rb) {
  impl_->Flush();
  // The record is looked up after the flush, which may change it. A body without one is left
  // alone.
  if (rb->record()) impl_->SyncSettings(rb->record());
}

}  // namespace engine
