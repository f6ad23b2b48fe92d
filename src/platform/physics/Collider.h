// Colliders: box, sphere and capsule volumes on scene objects, solid or trigger.
//
// A collider moves with the nearest live Rigidbody on its object or ancestors
// (attachedRigidbody); without one it is static. It joins the physics world
// while enabled and active; leaving it (disable, deactivation, destroy) sends
// the exits of everything it was touching. Size fields are in the object's
// local units and scale with the transform; changes are picked up at the next
// physics step or query.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btCollisionShape;

namespace engine {

class Rigidbody;
namespace detail {
struct ColliderRecord;
}

class Collider : public Component {
 public:
  Collider() = default;
  /// Copies the settings; the copy joins the world on its own when enabled.
  Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), center(o.center) {}
  ~Collider() override;

  bool isTrigger = false;
  /// Centre of the volume in the object's local space.
  Vector3 center{0.f};

  /// The body it moves with, or null when static; while disabled, the body it would join.
  Rigidbody* attachedRigidbody() const;
  /// World-space centre of the volume.
  Vector3 worldCenter() const;

  void OnEnable() override;
  void OnDisable() override;

  // --- used by the physics world ---
  /// Shape parameters (sizes, radius, axis) that a rebuild depends on, scale excluded.
  virtual void ShapeKey(float out[4]) const = 0;
  /// A new Bullet shape for world-space scale `scale`; the caller owns it.
  virtual btCollisionShape* CreateShape(const Vector3& scale) const = 0;
  /// Appends the volume as world-space triangles (navmesh baking).
  virtual void AppendTriangles(std::vector<float>& verts, std::vector<int>& tris) const = 0;
  detail::ColliderRecord* record() const { return record_; }
  void SetRecord(detail::ColliderRecord* r) { record_ = r; }
  /// A record waits for this collider whenever it is out of the world (see Physics::KeepRecords).
  bool keepsRecord() const { return keepsRecord_; }
  void SetKeepsRecord() { keepsRecord_ = true; }

 private:
  detail::ColliderRecord* record_ = nullptr;
  bool keepsRecord_ = false;
};

class BoxCollider : public Collider {
 public:
  /// Full edge lengths in local units.
  Vector3 size{1.f};

  void ShapeKey(float out[4]) const override;
  btCollisionShape* CreateShape(const Vector3& scale) const override;
  void AppendTriangles(std::vector<float>& verts, std::vector<int>& tris) const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  void ShapeKey(float out[4]) const override;
  btCollisionShape* CreateShape(const Vector3& scale) const override;
  void AppendTriangles(std::vector<float>& verts, std::vector<int>& tris) const override;
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  /// End to end, caps included; below 2 x radius it is a sphere.
  float height = 2.f;
  /// Axis of the capsule: 0 = X, 1 = Y, 2 = Z.
  int direction = 1;

  void ShapeKey(float out[4]) const override;
  btCollisionShape* CreateShape(const Vector3& scale) const override;
  void AppendTriangles(std::vector<float>& verts, std::vector<int>& tris) const override;
};

}  // namespace engine
