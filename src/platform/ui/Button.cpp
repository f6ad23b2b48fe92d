#include "platform/ui/Button.h"

namespace engine {

bool Button::OnPointerDown(const PointerEventData& e) {
  if (!Selectable::OnPointerDown(e)) return false;
  onPointerDown.Invoke();
  return true;
}

void Button::OnPointerUp(const PointerEventData& e) {
  // A release always follows its press, even if the button was hidden or
  // disabled meanwhile: a held action must not stay held.
  Selectable::OnPointerUp(e);
  onPointerUp.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

void Button::Press() {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
