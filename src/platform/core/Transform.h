// Transform: position, rotation and scale relative to the parent, with world
// getters and setters. World matrices are cached and invalidated down the tree.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Transform final : public Component {
 public:
  Transform() = default;
  /// Copies the local pose only; the hierarchy is rebuilt by whoever copies.
  Transform(const Transform& o)
      : Component(o), localPosition_(o.localPosition_), localRotation_(o.localRotation_), localScale_(o.localScale_) {}

  // --- local pose ---
  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& p);
  void SetLocalRotation(const Quaternion& q);
  void SetLocalScale(const Vector3& s);
  void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);
  /// The same for a pose already of unit length (the animator's every frame): kept as it is.
  void SetLocalUnitRotation(const Quaternion& unit);
  void SetLocalPositionAndUnitRotation(const Vector3& p, const Quaternion& unit);
  Vector3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(math::Euler(e)); }

  // --- world pose ---
  Vector3 position() const;
  Quaternion rotation() const;
  /// World scale, ignoring rotation skew.
  Vector3 lossyScale() const;
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& q);
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
  Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
  void SetEulerAngles(const Vector3& e) { SetRotation(math::Euler(e)); }
  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
  /// Turns the object so that +Z points along `f` (ignored when zero).
  void SetForward(const Vector3& f);
  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;

  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
  void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }
  /// Rotates by Euler degrees about the local axes.
  void Rotate(const Vector3& eulerDegrees) { SetLocalRotation(localRotation_ * math::Euler(eulerDegrees)); }
  void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3(0, 1, 0));
  void LookAt(const Transform& target) { LookAt(target.position()); }

  // --- hierarchy ---
  Transform* parent() const { return parent_; }
  Transform* root() const;
  /// Re-parents; keeps the world pose when worldPositionStays, else the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return int(children_.size()); }
  /// Objects in this transform's tree, its own included.
  size_t SubtreeSize() const;
  Transform* GetChild(int index) const { return children_.at(size_t(index)); }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  /// Finds a descendant by a path of names ("Model/Hips/Head"), inactive ones included.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform* ancestor) const;
  /// Path of names from (not including) `ancestor` down to this transform.
  std::string PathFrom(const Transform* ancestor) const;

 private:
  friend class GameObject;
  friend class Scene;
  void Invalidate();

  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Matrix4x4 world_{1.f};
  mutable bool worldDirty_ = true;
};

}  // namespace engine
