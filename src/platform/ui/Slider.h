// Slider: a value between minValue and maxValue set by pressing or dragging
// along it (left to right); the fill and handle follow the value.
#pragma once

#include "platform/core/Response.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace engine {

class Slider : public Selectable {
 public:
  /// Stretched from the left edge of its parent to the value.
  Ptr<RectTransform> fillRect;
  /// Placed at the value along its parent, which is the track the pointer maps to.
  Ptr<RectTransform> handleRect;
  float minValue = 0.f;
  float maxValue = 1.f;
  bool wholeNumbers = false;
  Response<float> onValueChanged;

  float value() const { return value_; }
  /// Clamps (and rounds for whole numbers); calls onValueChanged when it changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  /// The value as 0..1 of the range.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void Start() override;
  bool OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  bool TakesDrag() const override { return true; }
  /// Places the fill and handle for the current value.
  void UpdateVisuals();

 private:
  friend void RegisterUIFields();  // loads value_ from data as "value"
  float Clamped(float v) const;
  void SetFromPointer(Vector2 screenPoint);
  float value_ = 0.f;
};

}  // namespace engine
