// Joystick: the on-screen stick. While a pointer holds it, Direction is the
// pointer's offset from the centre over the radius (length at most 1), and the
// handle follows; released or hidden, it reads zero and the handle re-centres.
#pragma once

#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Joystick : public PointerHandler {
 public:
  Ptr<RectTransform> handle;
  /// How far the handle travels, in radii of the background.
  float handleRange = 1.f;
  /// Shorter pushes than this (0..1) read as zero.
  float deadZone = 0.f;

  /// x right, y up, each in -1..1; zero when untouched.
  Vector2 Direction() const { return input_; }
  float Horizontal() const { return input_.x; }
  float Vertical() const { return input_.y; }

  void Awake() override;
  void OnDisable() override;
  bool OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  bool TakesDrag() const override { return true; }

 private:
  void Follow(Vector2 screenPoint);
  void Release();
  Vector2 input_{0, 0};
  int pointerId_ = 0;
  bool held_ = false;
};

}  // namespace engine
