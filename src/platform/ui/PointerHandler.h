// Pointer events. The mouse and every finger are pointers; a press goes to the
// topmost graphic under it that takes hits, and from there to the nearest
// PointerHandler on it or its ancestors, which then owns that pointer until it
// is released, wherever the pointer goes meanwhile.
#pragma once

#include "platform/core/Component.h"

namespace engine {

struct PointerEventData {
  /// -1 for the mouse, else the finger id.
  int pointerId = -1;
  /// Screen pixels, origin bottom-left.
  Vector2 position{0, 0};
  Vector2 pressPosition{0, 0};
  /// Movement since the previous event of this pointer.
  Vector2 delta{0, 0};
};

class PointerHandler : public Component {
 public:
  /// Returns whether it takes the pointer (a disabled button does not; then
  /// it gets no release or click either).
  virtual bool OnPointerDown(const PointerEventData& e) {
    (void)e;
    return true;
  }
  /// Sent to the handler that took the press, even when released elsewhere.
  virtual void OnPointerUp(const PointerEventData& e) { (void)e; }
  /// After OnPointerUp, when released over the handler that took the press.
  virtual void OnPointerClick(const PointerEventData& e) { (void)e; }
  virtual void OnDrag(const PointerEventData& e) { (void)e; }
  /// The pointer moved onto (true) or off (false) the pressed handler's rectangle.
  virtual void OnPointerInside(bool inside) { (void)inside; }
  /// Mouse wheel over it; y positive away from the user.
  virtual void OnScroll(Vector2 delta) { (void)delta; }
  /// Handlers that follow the pointer while held (sliders, joysticks, scroll
  /// views). A press on one that does not (a button) turns into a drag of the
  /// nearest ancestor that does once the pointer travels far enough.
  virtual bool TakesDrag() const { return false; }
};

}  // namespace engine
