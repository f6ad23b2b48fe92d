// Selectable: the base of buttons, toggles and sliders: an interactable flag and
// colour tints of its target graphic for the pressed and disabled states.
#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"

namespace engine {

class Selectable : public PointerHandler {
 public:
  bool interactable = true;
  /// The graphic tinted by state; the object's own graphic when not set.
  Ptr<Graphic> targetGraphic;
  Color normalColor = Color::white();
  /// Tint while it holds the keyboard or gamepad focus (FocusNavigator).
  Color highlightedColor{1.f, 1.f, 0.6f, 1.f};
  /// Holds the focus: Return, Space or the gamepad's south button press it.
  bool hasFocus = false;
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  void Awake() override;
  void OnDisable() override;
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  /// Held by a pointer that is over it.
  bool isPressed() const { return pressCount_ > 0 && inside_; }

  bool OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerInside(bool inside) override;
  /// Applies the state's tint to the target graphic (the UI system calls it before drawing).
  void UpdateTint();

 private:
  int pressCount_ = 0;
  bool inside_ = true;
};

}  // namespace engine
