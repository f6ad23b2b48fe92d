/*
 * Binds the stick to the first pointer that presses it and turns that pointer's position into a
 * direction and a handle offset. Follow does the conversion for both press and drag; Release
 * resets everything on pointer up or disable.
 */
#include "platform/ui/Joystick.h"

#include "platform/core/GameObject.h"

namespace engine {

void Joystick::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Joystick::OnDisable() { Release(); }

bool Joystick::OnPointerDown(const PointerEventData& e) {
  // One finger steers; a second one on the stick is ignored.
  if (held_) return false;
  held_ = true;
  pointerId_ = e.pointerId;
  Follow(e.position);
  return true;
}

void Joystick::OnDrag(const PointerEventData& e) {
  if (held_ && e.pointerId == pointerId_) Follow(e.position);
}

void Joystick::OnPointerUp(const PointerEventData& e) {
  if (e.pointerId == pointerId_) Release();
}

void Joystick::Follow(Vector2 p) {
  RectTransform* rt = GetComponent<RectTransform>();
  Vector2 local;
  if (!rt || !rt->ScreenToLocal(p, local)) return;
  Rect r = rt->rect();
  Vector2 radius = r.size() * 0.5f;
  if (radius.x <= 0 || radius.y <= 0) return;
  // Each axis has its own radius. On a 200x200 stick, a pointer 150 right of the centre gives
  // (1.5, 0), shortened to (1, 0), and the handle sits at 100 * handleRange.
  Vector2 v = (local - r.center()) / radius;
  float length = glm::length(v);
  if (length < deadZone)
    v = Vector2(0, 0);
  else if (length > 1.f)
    v /= length;
  input_ = v;
  if (RectTransform* h = handle.get()) h->SetAnchoredPosition(input_ * radius * handleRange);
}

void Joystick::Release() {
  held_ = false;
  input_ = Vector2(0, 0);
  if (RectTransform* h = handle.get()) h->SetAnchoredPosition(Vector2(0, 0));
}

}  // namespace engine
