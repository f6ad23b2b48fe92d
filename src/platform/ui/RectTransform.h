// RectTransform: the rectangle of a UI widget, laid out inside its parent's.
//
// The anchors are fractions of the parent rectangle (anchorMin..anchorMax; equal
// anchors pin a point, different ones stretch), `sizeDelta` is the size beyond
// what the anchors span, `pivot` is the point (fractions of its own rectangle)
// that `anchoredPosition` places relative to the anchors. The widget's Transform
// carries the result as its local position, so world positions of UI objects
// are screen pixels (origin bottom-left, y up) and moving the Transform directly
// (to follow a projected world point) moves the widget too.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Rect.h"

namespace engine {

class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100.f, 100.f};

  /// Position of the pivot relative to the anchors, in the parent's units.
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 position);
  /// Sets the size along one axis (0 x, 1 y) whatever the anchors span.
  void SetSizeWithCurrentAnchors(int axis, float size);

  /// Its rectangle in its own local space (the pivot at the origin).
  Rect rect() const;
  /// World corners: lower-left, upper-left, upper-right, lower-right.
  void GetWorldCorners(Vector3 corners[4]) const;
  /// Axis-aligned bounds of the world corners (screen pixels).
  Rect worldRect() const;
  /// A window point in its local space (pivot at the origin); false when the
  /// widget is squashed flat and no such point exists.
  bool ScreenToLocal(Vector2 screenPoint, Vector2& local) const;
  bool ContainsScreenPoint(Vector2 screenPoint) const;

  /// Re-places the Transform from the anchors and the parent's current size
  /// (the UI system runs it top-down every frame; callers rarely need it).
  void ApplyLayout();

  /// Size of the parent rectangle, or the canvas size for a root canvas.
  Vector2 parentSize() const;

 private:
  friend void RegisterUIFields();  // loads anchoredPosition_ from data as "anchoredPosition"
  Vector2 AnchorReference() const;
  void Sync() const;

  mutable Vector2 anchoredPosition_{0, 0};
  // What we last wrote into the Transform: any difference means game code moved it.
  mutable Vector2 written_{0, 0};
  mutable bool placed_ = false;
};

/// The RectTransform of `c`'s object, or null.
RectTransform* RectOf(const Component* c);

}  // namespace engine
