/*
 * Scrolls content vertically inside a viewport and stacks children in a column. Drags, the wheel
 * and the normalized setter all go through ScrollBy, which moves the content's anchored position
 * and then lets Clamp pull it back into range. The scroll offset is not stored but measured from
 * world corners, so it stays right when the content is moved or resized by other means.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace engine {

namespace {
void EnsureRect(Component* c) {
  if (!c->GetComponent<RectTransform>()) c->gameObject()->AddComponent<RectTransform>();
}
}  // namespace

void ScrollRect::Awake() {
  EnsureRect(this);
  RectTransform* view = viewRect();
  if (view && !view->GetComponent<RectMask2D>()) view->gameObject()->AddComponent<RectMask2D>();
}

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

float ScrollRect::ScrollRange() const {
  RectTransform* c = content.get();
  RectTransform* v = viewRect();
  if (!c || !v) return 0.f;
  // Content 500 tall in a view of 300 can scroll 200; content that fits gives 0.
  return std::max(0.f, c->rect().height - v->rect().height);
}

// The content's top sits at the viewport's top when the offset is 0 and moves
// up by the offset; the offset lies in 0..range.
void ScrollRect::Clamp() {
  RectTransform* c = content.get();
  RectTransform* v = viewRect();
  if (!c || !v || !vertical) return;
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  Vector3 view[4];
  v->GetWorldCorners(view);
  float scale = c->transform()->lossyScale().y;
  if (scale == 0) return;
  float offset = (view[1].y - corners[1].y) / scale;  // how far the top is above the view's top (negative: above)
  // The corners are in pixels, so dividing by the scale gave content units. If the content's top
  // hangs 30 below the view's top, offset is 30, clamped is 0, and the content is raised by 30.
  float clamped = std::clamp(-offset, 0.f, ScrollRange());
  if (clamped != -offset) {
    Vector2 ap = c->anchoredPosition();
    c->SetAnchoredPosition(Vector2(ap.x, ap.y + (clamped + offset)));
  }
}

void ScrollRect::ScrollBy(float units) {
  RectTransform* c = content.get();
  if (!c || !vertical) return;
  Vector2 ap = c->anchoredPosition();
  c->SetAnchoredPosition(Vector2(ap.x, ap.y + units));
  Clamp();
}

float ScrollRect::verticalNormalizedPosition() const {
  RectTransform* c = content.get();
  RectTransform* v = viewRect();
  float range = ScrollRange();
  // 1 is the top and 0 the bottom; content that cannot scroll counts as being at the top.
  if (!c || !v || range <= 0) return 1.f;
  Vector3 corners[4], view[4];
  c->GetWorldCorners(corners);
  v->GetWorldCorners(view);
  float scale = c->transform()->lossyScale().y;
  if (scale == 0) return 1.f;
  float scrolled = (corners[1].y - view[1].y) / scale;
  return 1.f - std::clamp(scrolled / range, 0.f, 1.f);
}

void ScrollRect::SetVerticalNormalizedPosition(float t) {
  float range = ScrollRange();
  float want = (1.f - std::clamp(t, 0.f, 1.f)) * range;
  float now = (1.f - verticalNormalizedPosition()) * range;
  // With a range of 200, going from 0.75 to 0.25 means offsets 50 and 150, so a scroll by 100.
  ScrollBy(want - now);
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  float scale = transform()->lossyScale().y;
  if (scale != 0) ScrollBy(e.delta.y / scale);
}

void ScrollRect::OnScroll(Vector2 delta) { ScrollBy(-delta.y * scrollSensitivity); }

void RectMask2D::Awake() { EnsureRect(this); }

void VerticalLayoutGroup::Awake() { EnsureRect(this); }

void VerticalLayoutGroup::Arrange() {
  RectTransform* self = GetComponent<RectTransform>();
  if (!self) return;
  Transform* t = transform();
  float y = paddingTop;
  bool first = true;
  for (int i = 0; i < t->childCount(); ++i) {
    GameObject* child = t->GetChild(i)->gameObject();
    if (!child->activeSelf()) continue;
    RectTransform* rt = child->GetComponent<RectTransform>();
    if (!rt) continue;
    if (!first) y += spacing;
    first = false;
    // Read before the anchors change: a child stretched vertically takes its height from them, and
    // once they meet at the top sizeDelta.y alone must carry it.
    float height = rt->rect().height;
    if (childControlWidth) {
      rt->anchorMin = Vector2(0, 1);
      rt->anchorMax = Vector2(1, 1);
      rt->sizeDelta.x = -(paddingLeft + paddingRight);
    } else {
      rt->anchorMin = rt->anchorMax = Vector2(0, 1);
    }
    rt->sizeDelta.y = height;
    // With paddings 10 and 30 and pivot 0.5, x is 10 - 20 = -10. In a parent 400 wide the child is
    // 360 wide with its pivot at 190, so its left edge lands at 10.
    float x = childControlWidth ? paddingLeft - rt->pivot.x * (paddingLeft + paddingRight)
                                : paddingLeft + rt->pivot.x * rt->rect().width;
    // Negative because the anchors are at the top and y points up. At y = 10, a child 40 tall with
    // pivot 0.5 goes to -30 and covers -10 to -50.
    rt->SetAnchoredPosition(Vector2(x, -y - (1.f - rt->pivot.y) * height));
    y += height;
  }
  if (fitHeight) self->SetSizeWithCurrentAnchors(1, y + paddingBottom);
}

}  // namespace engine
