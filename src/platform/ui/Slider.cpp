/*
 * Turns a pointer position into a fraction of the track, the fraction into a value, and the value
 * into anchors of the fill and handle. Presses, drags and SetValue share one path that clamps,
 * stops when nothing changed, moves the visuals and only then notifies.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace engine {

float Slider::Clamped(float v) const {
  // The bounds may be given in reverse. With minValue 10 and maxValue 0, lo is 0 and hi is 10,
  // while normalizedValue still counts from 10, so a value of 8 gives 0.2.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN fails both comparisons below and would otherwise pass through unclamped.
  if (std::isnan(v)) v = lo;
  v = v < lo ? lo : (v > hi ? hi : v);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  float next = Clamped(v);
  if (next == value_) return;
  value_ = next;
  UpdateVisuals();
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamped(v);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0.f;
  return (value_ - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

void Slider::Start() {
  value_ = Clamped(value_);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  if (RectTransform* fill = fillRect.get()) {
    fill->anchorMin = Vector2(0, 0);
    fill->anchorMax = Vector2(t, 1);
    fill->sizeDelta = Vector2(0, 0);
    fill->SetAnchoredPosition(Vector2(0, 0));
  }
  if (RectTransform* handle = handleRect.get()) {
    handle->anchorMin = Vector2(t, 0);
    handle->anchorMax = Vector2(t, 1);
    handle->SetAnchoredPosition(Vector2(0, 0));
  }
}

void Slider::SetFromPointer(Vector2 p) {
  // The handle's parent is the track; without a handle the slider itself is.
  RectTransform* track = nullptr;
  if (RectTransform* handle = handleRect.get())
    if (Transform* parent = handle->transform()->parent()) track = parent->gameObject()->GetComponent<RectTransform>();
  if (!track) track = GetComponent<RectTransform>();
  if (!track) return;
  Vector2 local;
  if (!track->ScreenToLocal(p, local)) return;
  Rect r = track->rect();
  if (r.width <= 0) return;
  // r.x is the track's left edge in its own space: with r.x -50 and width 200, a local x of 100
  // gives 0.75.
  float t = (local.x - r.x) / r.width;
  SetNormalizedValue(t < 0 ? 0.f : (t > 1 ? 1.f : t));
}

bool Slider::OnPointerDown(const PointerEventData& e) {
  if (!Selectable::OnPointerDown(e)) return false;
  SetFromPointer(e.position);
  return true;
}

void Slider::OnDrag(const PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

}  // namespace engine
