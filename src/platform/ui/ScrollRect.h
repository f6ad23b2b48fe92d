// ScrollRect: a viewport through which a taller content rectangle is dragged
// (or wheeled) up and down, never past its ends. Widgets outside the viewport
// are neither drawn nor hit.
#pragma once

#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class ScrollRect : public PointerHandler {
 public:
  Ptr<RectTransform> content;
  /// The visible window; its own rectangle when not set.
  Ptr<RectTransform> viewport;
  bool vertical = true;
  /// Canvas units per wheel step.
  float scrollSensitivity = 30.f;

  /// 1 shows the top of the content, 0 the bottom.
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float t);

  void Awake() override;
  void OnDrag(const PointerEventData& e) override;
  void OnScroll(Vector2 delta) override;
  bool TakesDrag() const override { return vertical; }
  /// Keeps the content inside its scroll range (the UI system calls it each frame).
  void Clamp();

  RectTransform* viewRect() const;

 private:
  float ScrollRange() const;
  void ScrollBy(float canvasUnits);
};

/// Clips the drawing and hit-testing of everything below it to its rectangle.
class RectMask2D : public Component {
 public:
  void Awake() override;
};

/// Stacks its active children from the top down, each at its own height and
/// stretched to its width less the padding, and grows to fit them.
class VerticalLayoutGroup : public Component {
 public:
  float spacing = 0.f;
  float paddingLeft = 0.f, paddingRight = 0.f, paddingTop = 0.f, paddingBottom = 0.f;
  /// Stretch children across the width.
  bool childControlWidth = true;
  /// Resize itself to the children's total height.
  bool fitHeight = true;

  void Awake() override;
  /// Places the children (the UI system calls it each frame before drawing and routing).
  void Arrange();
};

}  // namespace engine
