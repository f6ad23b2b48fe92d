// Toggle: an on/off switch flipped by a click; its check graphic shows while on.
#pragma once

#include "platform/core/Response.h"
#include "platform/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable {
 public:
  /// Shown while on, hidden while off (its object is left active).
  Ptr<Graphic> graphic;
  Response<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  /// Changes the state and, when it changed, calls onValueChanged.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(const PointerEventData& e) override;
  void Start() override;

 private:
  friend void RegisterUIFields();  // loads isOn_ from data as "isOn"
  void ShowGraphic();
  bool isOn_ = true;
};

}  // namespace engine
