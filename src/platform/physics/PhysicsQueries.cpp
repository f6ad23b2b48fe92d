// Ray casts, sphere overlaps and the static geometry the navigation bakes from.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace engine {
namespace detail {

// Tests the layer last copied from the game object, so queries must run SyncTransforms first. The
// range check comes before the shift because shifting a 32-bit value by a negative amount, or by
// 32 and more, is undefined. With layerMask 256, layer 8 gives (256 >> 8) & 1 = 1 and passes,
// while layer 9 gives 0.
bool WorldImpl::Accepts(const ColliderRecord* r, int layerMask, bool triggers) const {
  if (r->trigger && !triggers) return false;
  int layer = r->layer;
  return layer >= 0 && layer < 32 && ((uint32_t(layerMask) >> layer) & 1u);
}

}  // namespace detail

using detail::ColliderRecord;
using detail::WorldImpl;

// The sync must come before the read: PushColliderPoses raises the counter when a solid without a
// body has moved, so reading first would miss the latest moves.
uint64_t PhysicsWorld::staticGeometryVersion() const {
  // Asked every frame by the navmesh: moving every body for it would do the step's work twice.
  impl_->SyncStaticGeometry();
  return impl_->staticVersion;
}

// A static collider here is one with no body, no trigger flag and a collision object of its own.
// They are visited in the order they were enabled.
void PhysicsWorld::ForEachStaticCollider(const std::function<void(Collider&)>& fn) const {
  impl_->SyncTransforms();
  std::vector<ColliderRecord*> sorted;
  for (ColliderRecord* r : impl_->liveColliders)
    if (!r->body && !r->trigger && r->object) sorted.push_back(r);
  std::sort(sorted.begin(), sorted.end(), [](auto* x, auto* y) { return x->order < y->order; });
  // Copied first: `fn` may enable or disable colliders.
  std::vector<Ptr<Collider>> colliders;
  colliders.reserve(sorted.size());
  // From here on only the Ptr copies are used, since a record pointer may not survive what `fn`
  // does. Entries that test null when their turn comes are skipped.
  for (ColliderRecord* r : sorted) colliders.emplace_back(r->collider);
  for (auto& c : colliders)
    if (c) fn(*c);
}

// The output vectors are not cleared here, so a caller can gather several masks into the same
// pair.
void PhysicsWorld::CollectStaticGeometry(int layerMask, std::vector<float>& verts, std::vector<int>& tris) const {
  ForEachStaticCollider([&](Collider& c) {
    int layer = c.gameObject()->layer;
    if (layer >= 0 && layer < 32 && ((uint32_t(layerMask) >> layer) & 1u)) c.AppendTriangles(verts, tris);
  });
}

namespace {
// Keeps the nearest accepted collider. Overriding needsCollision replaces Bullet's own group and
// mask test, leaving the choice to the records.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  WorldImpl* w;
  int mask;
  bool triggers;
  ColliderRecord* best = nullptr;
  RayCallback(const btVector3& from, const btVector3& to, WorldImpl* impl, int m, bool t)
      : ClosestRayResultCallback(from, to), w(impl), mask(m), triggers(t) {}
  // Only drops bodies without a shape and unknown objects. Layers and triggers wait for
  // addSingleResult, because the children of one compound can differ in layer.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (auto* b = WorldImpl::AsBody(o)) return b->hasShape;
    return WorldImpl::AsCollider(o) != nullptr;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // For a compound Bullet puts the child index in m_triangleIndex. Without shape info, -1 still
    // resolves for standalone colliders and direct bodies.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRecord* rec = WorldImpl::RecordFor(r.m_collisionObject, child);
    // A ray that starts inside a collider does not hit it.
    if (!rec || !w->Accepts(rec, mask, triggers) || r.m_hitFraction <= 0) return m_closestHitFraction;
    // Bullet's closest-hit callback expects each reported hit to be no farther than the last
    // accepted one, so overwriting `best` keeps it matched to the stored point and normal. A
    // rejected hit leaves the fraction alone and cannot hide a collider behind it.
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
    // Bullet also reports points that are still apart. A distance of exactly 0 counts as an
    // overlap.
    if (cp.getDistance() > 0) return 0;
    // Bullet may hand over the probe as either side, so the object and its child index must both
    // come from the opposite side.
    bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    ColliderRecord* rec = WorldImpl::RecordFor(other, probeFirst ? index1 : index0);
    // One collider can yield several contact points. The stamp lets it into `found` once per
    // query.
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
  // Leaves before the sync, with `hit` untouched, as a miss does.
  if (dir == Vector3(0.f)) return false;
  impl_->SyncTransforms();
  // Beyond this Bullet's tree walk loses precision; the arenas are far smaller.
  constexpr float kFar = 1e5f;
  // Infinite, NaN and negative distances become kFar: 250 stays 250, while infinity gives 100000.
  float dist = (std::isfinite(maxDistance) && maxDistance >= 0) ? std::min(maxDistance, kFar) : kFar;
  btVector3 from = detail::ToBt(origin), to = detail::ToBt(origin + dir * dist);
  RayCallback cb(from, to, impl_.get(), layerMask, QueryTriggers(triggers));
  impl_->world->rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.best) return false;
  if (hit) {
    hit->point = detail::FromBt(cb.m_hitPointWorld);
    hit->normal = math::Normalized(detail::FromBt(cb.m_hitNormalWorld));
    // The fraction runs along the clamped ray: 0.2 of a 50 unit ray is 10.
    hit->distance = float(cb.m_closestHitFraction) * dist;
    hit->collider = cb.best->collider;
  }
  return true;
}

int PhysicsWorld::OverlapSphere(const Vector3& position, float radius, std::vector<Collider*>& out, int layerMask,
                                QueryTriggerInteraction triggers) {
  out.clear();
  impl_->SyncTransforms();
  // A zero or negative radius is raised to 0.0001, so the query acts almost as a point test.
  btSphereShape sphere(btScalar(std::max(radius, 1e-4f)));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), detail::ToBt(position)));
  std::vector<ColliderRecord*>& found = impl_->queryFound;  // no game code runs in between
  found.clear();
  // A new stamp makes the marks of earlier queries stale without a pass over the records to clear
  // them.
  uint32_t stamp = ++impl_->queryStamp;
  SphereCallback cb(impl_.get(), &probe, layerMask, QueryTriggers(triggers), stamp, found);
  impl_->world->contactTest(&probe, cb);
  std::sort(found.begin(), found.end(), [](auto* x, auto* y) { return x->order < y->order; });
  for (ColliderRecord* r : found) out.push_back(r->collider);
  return int(out.size());
}

}  // namespace engine
