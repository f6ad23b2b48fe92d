// Bookkeeping the physics world keeps per collider and per body. Only the
// physics folder's sources include this (it pulls in Bullet).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace engine::detail {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(float(v.x()), float(v.y()), float(v.z())); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) {
  return Quaternion(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
}

/// What a btCollisionObject's user index says it is.
enum UnitKind { kBodyUnit = 1, kColliderUnit = 2 };

struct BodyRecord;

struct ColliderRecord {
  Collider* collider = nullptr;
  int slot = -1;       // index in the world's collider table (contact pair keys)
  uint64_t order = 0;  // enable order; queries report in it
  BodyRecord* body = nullptr;
  Transform* parentSeen = nullptr;
  bool trigger = false;
  int layer = 0;  // the object's layer, refreshed before each step and query
  float key[4] = {0, 0, 0, 0};
  Vector3 scale{0.f};
  Vector3 centerBuilt{0.f};
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // triggers and bodyless solids stand alone
  int childIndex = -1;                        // its place in the body's compound
  // Standalone: world pose last pushed. In a body: pose relative to the body's object.
  Vector3 pos{0.f};
  Quaternion rot{1, 0, 0, 0};
  bool dirty = false;
  bool inDirtyList = false;
  uint32_t queryStamp = 0;
};

struct BodyRecord {
  Rigidbody* rb = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> empty;
  std::vector<ColliderRecord*> solids;
  std::vector<ColliderRecord*> triggers;
  bool direct = false;  // the single solid's shape is the body's shape; body frame = that collider's frame
  bool hasShape = false;
  Vector3 offPos{0.f};
  Quaternion offRot{1, 0, 0, 0};
  // Settings as applied to Bullet.
  bool kinematic = false, gravity = true, detect = true;
  float mass = 1.f, drag = 0.f, angularDrag = 0.05f;
  int constraints = 0;
  CollisionDetectionMode ccd = CollisionDetectionMode::Discrete;
  Vector3 linearFactor{1.f}, angularFactor{1.f};
  Vector3 pos{0.f};  // object pose last pushed or written back
  Quaternion rot{1, 0, 0, 0};
  bool dirty = false;
  bool inDirtyList = false;
  int index = -1;       // in the world's body list
  bool nested = false;  // has a body among its ancestors
};

}  // namespace engine::detail
