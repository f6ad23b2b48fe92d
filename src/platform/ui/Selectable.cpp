/*
 * Counts the pointers holding a widget and combines that count with the inside flag, focus and
 * interactable into one tint for the target graphic, with disabled winning over pressed and
 * pressed over focus.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void Selectable::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
  pressCount_ = 0;
  UpdateTint();
}

bool Selectable::OnPointerDown(const PointerEventData&) {
  if (!IsInteractable()) return false;
  ++pressCount_;
  inside_ = true;
  return true;
}

void Selectable::OnPointerUp(const PointerEventData&) {
  // A release can arrive after OnDisable has already zeroed the count; the guard keeps it from
  // going negative.
  if (pressCount_ > 0) --pressCount_;
}

void Selectable::OnPointerInside(bool inside) { inside_ = inside; }

void Selectable::UpdateTint() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  if (!interactable)
    g->stateTint = disabledColor;
  else if (isPressed())
    g->stateTint = pressedColor;
  else if (hasFocus)
    g->stateTint = highlightedColor;
  else
    g->stateTint = normalColor;
}

}  // namespace engine
