/*
 * Computes widget rectangles from the anchors and keeps the Transform's local position and the
 * anchored position in agreement. Sizes are resolved by walking up through the parents'
 * rectangles, and ApplyLayout writes the resulting place. Sync works the other way, taking over a
 * move made directly on the Transform, and runs before the anchored position is read or applied.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace engine {

RectTransform* RectOf(const Component* c) { return c ? c->GetComponent<RectTransform>() : nullptr; }

namespace {
RectTransform* ParentRect(const RectTransform& rt) {
  Transform* parent = rt.transform() ? rt.transform()->parent() : nullptr;
  return parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
}
}  // namespace

Vector2 RectTransform::parentSize() const {
  RectTransform* parent = ParentRect(*this);
  return parent ? parent->rect().size() : Vector2(0, 0);
}

Rect RectTransform::rect() const {
  // In a parent 400 wide, anchors 0.25..0.75 and a sizeDelta of 20 give 200 + 20 = 220; with the
  // pivot at 0.5 the rectangle starts at -110.
  Vector2 size = parentSize() * (anchorMax - anchorMin) + sizeDelta;
  Vector2 origin = -pivot * size;
  return Rect{origin.x, origin.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
  RectTransform* parent = ParentRect(*this);
  if (!parent) return {0, 0};
  Rect pr = parent->rect();
  Vector2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
  return pr.min() + pr.size() * anchor;
}

void RectTransform::Sync() const {
  Transform* t = transform();
  // Before the first placement the Transform holds nothing of ours, and comparing would overwrite
  // an anchored position loaded from data.
  if (!t || !placed_) return;
  Vector2 local(t->localPosition());
  if (local != written_) {
    anchoredPosition_ = local - AnchorReference();
    written_ = local;
  }
}

Vector2 RectTransform::anchoredPosition() const {
  Sync();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
  // Absorbs any outside move first; otherwise the Sync inside ApplyLayout would find it and
  // replace the new position.
  Sync();
  anchoredPosition_ = position;
  ApplyLayout();
}

void RectTransform::ApplyLayout() {
  Transform* t = transform();
  if (!t) return;
  Sync();
  Vector2 local = AnchorReference() + anchoredPosition_;
  const Vector3& old = t->localPosition();
  // Keeps z, and skips the write when nothing moved.
  if (old.x != local.x || old.y != local.y) t->SetLocalPosition(Vector3(local, old.z));
  written_ = local;
  placed_ = true;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  if (axis < 0 || axis > 1) return;
  Vector2 parent = parentSize();
  // For a size of 300 in a parent of 400 with anchors spanning half, sizeDelta becomes 300 - 200 =
  // 100.
  sizeDelta[axis] = size - parent[axis] * (anchorMax[axis] - anchorMin[axis]);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  Rect r = rect();
  const Matrix4x4& m = transform()->localToWorldMatrix();
  const Vector2 local[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  for (int i = 0; i < 4; ++i) corners[i] = Vector3(m * Vector4(local[i], 0.f, 1.f));
}

Rect RectTransform::worldRect() const {
  Vector3 c[4];
  GetWorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x), x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y), y1 = std::max(y1, c[i].y);
  }
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ScreenToLocal(Vector2 p, Vector2& local) const {
  // Only the xy part of the world matrix matters on screen; a zero z scale (a
  // widget flattened on purpose) must not make it singular.
  const Matrix4x4& m = transform()->localToWorldMatrix();
  // Matrices are indexed column first, so m[3] is the translation. The lines below invert the 2x2
  // part by its determinant.
  float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
  float det = a * d - b * c;
  if (std::abs(det) < 1e-12f) return false;
  Vector2 q = p - Vector2(m[3][0], m[3][1]);
  local = Vector2((d * q.x - b * q.y) / det, (-c * q.x + a * q.y) / det);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 p) const {
  Vector2 local;
  return ScreenToLocal(p, local) && rect().Contains(local);
}

}  // namespace engine
