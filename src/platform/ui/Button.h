// Button: responses on press, on release and on click (release over the button).
#pragma once

#include "platform/core/Response.h"
#include "platform/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
 public:
  Response<> onClick;
  Response<> onPointerDown;
  Response<> onPointerUp;

  bool OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;
  /// Clicks the button from code (as a pointer would), when interactable.
  void Press();
};

}  // namespace engine
