/*
 * Keeps a tree of local poses and derives world poses from them on demand. Setters store a local
 * value and mark the subtree dirty; localToWorldMatrix rebuilds a dirty matrix from the parent's,
 * so several changes between two reads cost one rebuild. World setters convert through the parent
 * and end in the local setters. SetParent edits both sides of the link, then tells the scene if
 * the object's active state in the hierarchy changed.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace engine {

void Transform::Invalidate() {
  // A child's matrix is rebuilt only after its parent's, so a dirty transform has no clean child
  // and the walk can stop here.
  if (worldDirty_) return;  // descendants are dirty already
  worldDirty_ = true;
  for (Transform* c : children_) c->Invalidate();
}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  // Clearing the flag gets Invalidate past its early return, so the children are visited even when
  // this transform was already dirty.
  worldDirty_ = false;
  Invalidate();
}

void Transform::SetLocalRotation(const Quaternion& q) {
  localRotation_ = glm::normalize(q);
  worldDirty_ = false;
  Invalidate();
}

void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  worldDirty_ = false;
  Invalidate();
}

// Skips the normalize of SetLocalRotation, so a quaternion of any other length would carry its
// error into rotation() and the matrices.
void Transform::SetLocalUnitRotation(const Quaternion& unit) {
  localRotation_ = unit;
  worldDirty_ = false;
  Invalidate();
}

void Transform::SetLocalPositionAndUnitRotation(const Vector3& p, const Quaternion& unit) {
  localPosition_ = p;
  localRotation_ = unit;
  worldDirty_ = false;
  Invalidate();
}

void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
  localPosition_ = p;
  localRotation_ = glm::normalize(q);
  worldDirty_ = false;
  Invalidate();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  if (worldDirty_) {
    // Applies right to left: scale, rotation, translation, so this transform's own scale does not
    // stretch its position.
    Matrix4x4 local = glm::translate(Matrix4x4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(Matrix4x4(1.f), localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

Quaternion Transform::rotation() const {
  Quaternion q = localRotation_;
  for (Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::SetPosition(const Vector3& p) {
  SetLocalPosition(parent_ ? Vector3(parent_->worldToLocalMatrix() * Vector4(p, 1.f)) : p);
}

void Transform::SetRotation(const Quaternion& q) {
  // Solves parent * local = q: under a parent turned 90 degrees about Y, a world turn of 120 about
  // Y is stored as 30.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::SetForward(const Vector3& f) {
  if (math::SqrMagnitude(f) < 1e-10f) return;
  SetRotation(math::LookRotation(f, Vector3(0, 1, 0)));
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.f)); }

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(worldToLocalMatrix() * Vector4(p, 1.f));
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
  Vector3 d = worldPoint - position();
  if (math::SqrMagnitude(d) < 1e-10f) return;
  SetRotation(math::LookRotation(d, worldUp));
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // IsChildOf counts the transform itself, so making it its own parent is refused here too.
  if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
  GameObject* go = gameObject();
  bool wasActive = go->activeInHierarchy();
  // The world pose is derived through parent_, so it must be read before the link changes.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();

  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);

  if (worldPositionStays) {
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
    // Divides out the new parent's scale per axis: world 6 under a parent of 2 gives local 3.
    // Where the parent's scale is 0, the world value is kept to avoid dividing by zero.
    Vector3 ls(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    localScale_ = ls;
    worldDirty_ = false;
    Invalidate();
    SetRotation(wr);
    SetPosition(wp);
  } else {
    worldDirty_ = false;
    Invalidate();
  }

  Scene* scene = go->scene();
  if (!scene) return;
  // Worked out after relinking, so the scene acts on the new hierarchy; an object switched off
  // itself stays inactive under an active parent.
  bool nowActive = go->activeSelf() && (!parent_ || parent_->gameObject()->activeInHierarchy());
  if (nowActive && !wasActive)
    scene->ActivateHierarchy(go);
  else if (!nowActive && wasActive)
    scene->DeactivateHierarchy(go);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // Clamped after the removal, so this transform is not counted: in A, B, C, moving A to 1 gives
  // B, A, C, and the highest index is 2.
  index = std::clamp(index, 0, int(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Empty parts are skipped: "A//B" and "A/B/" find the same as "A/B", and an empty path returns
    // this transform.
    if (!part.empty()) {
      const Transform* next = nullptr;
      for (Transform* c : cur->children_)
        if (c->gameObject()->name == part) {
          // The first child of that name is final: a sibling sharing it is not tried when the rest
          // of the path fails.
          next = c;
          break;
        }
      if (!next) return nullptr;
      cur = next;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur);
}

std::string Transform::PathFrom(const Transform* ancestor) const {
  std::string path;
  // Climbs from here, putting each name in front; if `ancestor` is not above this transform, the
  // path starts at the root.
  for (const Transform* t = this; t && t != ancestor; t = t->parent_)
    path = path.empty() ? t->gameObject()->name : t->gameObject()->name + "/" + path;
  return path;
}

size_t Transform::SubtreeSize() const {
  size_t n = 1;
  for (const Transform* child : children_) n += child->SubtreeSize();
  return n;
}

}  // namespace engine
