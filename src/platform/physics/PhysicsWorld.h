// PhysicsWorld: the Bullet world behind Rigidbody and the colliders.
//
// The app creates one after the Engine; it plugs its step into the engine's
// FixedStep phase, so it runs after FixedUpdate in every fixed step. Each step:
// structural changes (colliders or bodies enabled, disabled, resized) are
// applied, kinematic bodies and bodyless colliders are pushed from their
// transforms, Bullet steps once by fixedDeltaTime, dynamic bodies write their
// pose back, then trigger and collision events are sent to the components of
// each collider's own object. Nothing touches Bullet from inside its callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Engine;
class Collider;
class Rigidbody;
struct RaycastHit;
enum class QueryTriggerInteraction;

namespace detail {
struct WorldImpl;
}

class PhysicsWorld {
 public:
  /// Joins `engine`'s FixedStep phase (order 0) and becomes the current world.
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The current world (the most recently created one still alive), or null.
  static PhysicsWorld* Get();

  /// One physics step of `dt` seconds with its events (the FixedStep system calls it).
  void Step(float dt);

  Vector3 gravity() const;
  void SetGravity(const Vector3& g);
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool GetIgnoreLayerCollision(int a, int b) const;
  bool LayersCollide(int a, int b) const;

  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance, int layerMask,
               QueryTriggerInteraction triggers);
  int OverlapSphere(const Vector3& position, float radius, std::vector<Collider*>& out, int layerMask,
                    QueryTriggerInteraction triggers);

  /// Bumped whenever a solid collider without a body appears, disappears, moves or changes shape.
  uint64_t staticGeometryVersion() const;
  /// Each live solid collider without a body, in the order they were enabled (its layer is its
  /// object's, its world-space triangles come from Collider::AppendTriangles).
  void ForEachStaticCollider(const std::function<void(Collider&)>& fn) const;
  /// World-space triangles of the live solid colliders without a body on `layerMask`.
  void CollectStaticGeometry(int layerMask, std::vector<float>& verts, std::vector<int>& tris) const;

  /// Number of bodies and collision objects in Bullet (tests and benchmarks).
  int bodyCount() const;
  int collisionObjectCount() const;
  /// Shape pairs Bullet keeps contact manifolds for after the last step (benchmarks).
  int contactManifoldCount() const;

  // --- used by the components ---
  void Add(Collider* c);
  void Remove(Collider* c);
  void Add(Rigidbody* rb);
  void Remove(Rigidbody* rb);
  /// From now on a record waits for the collider or body whenever it is out of the world,
  /// so its joining only adds it (see Physics::KeepRecords). `DropKeptRecord` is for
  /// their destructors.
  void KeepRecord(Collider* c);
  void KeepRecord(Rigidbody* rb);
  void DropKeptRecord(Collider* c);
  void DropKeptRecord(Rigidbody* rb);
  /// Collider and body records made so far, live or waiting to be reused (tests).
  int colliderRecordCount() const;
  int bodyRecordCount() const;
  /// Applies settings written to a body's fields since it last synced.
  void SyncBody(Rigidbody* rb);
  /// Applies pending structural changes so queries and body calls see them.
  void Flush();

 private:
  std::unique_ptr<detail::WorldImpl> impl_;
  Engine* engine_;
  int systemId_ = 0;
  PhysicsWorld* previous_ = nullptr;
};

/// Registers the physics component types by name for data files.
void RegisterPhysicsTypes();

}  // namespace engine
