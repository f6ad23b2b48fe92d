// Scene queries and global physics settings. They act on the running
// PhysicsWorld; with none, queries find nothing. Queries see the scene as it is
// at the call: colliders added, moved or disabled this frame included.
#pragma once

#include <limits>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// Whether a query reports trigger colliders; UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct RaycastHit {
  Vector3 point{0.f};
  Vector3 normal{0.f};
  /// From the ray's origin to `point`, in world units.
  float distance = 0.f;
  Collider* collider = nullptr;
  /// The hit collider's body (null when static).
  Rigidbody* rigidbody() const;
  Transform* transform() const;
};

struct Physics {
  /// Every layer except "Ignore Raycast" (2).
  static constexpr int DefaultRaycastLayers = ~(1 << 2);
  static constexpr int AllLayers = ~0;
  /// Whether queries with QueryTriggerInteraction::UseGlobal report triggers.
  static inline bool queriesHitTriggers = true;

  static Vector3 gravity();
  static void SetGravity(const Vector3& g);

  /// Layers `a` and `b` stop (or start again) colliding and reporting contacts with each other.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);

  /// Every collider and body below `root` (itself included, inactive ones too) keeps a
  /// record in the world while it is switched off, so switching it on later (a fighter's
  /// ragdoll and pieces at its death) allocates nothing.
  static void KeepRecords(GameObject* root);
  static void KeepRecord(Collider* c);

  /// Closest collider on `layerMask` along the ray; colliders that contain the origin are not hit.
  /// A non-finite or negative `maxDistance` means unlimited.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction,
                      float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  /// Colliders on `layerMask` touching the sphere, each once, in the order they were enabled.
  static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int layerMask = AllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// As OverlapSphere, into `results` (cleared first; its capacity is reused). Returns the count.
  static int OverlapSphereNonAlloc(const Vector3& position, float radius, std::vector<Collider*>& results,
                                   int layerMask = AllLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace engine
