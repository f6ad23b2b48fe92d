// FocusNavigator: moves a focus between the buttons under its roots with the
// arrow keys, the gamepad's d-pad or left stick, and presses the focused one
// with Return, Space or the gamepad's south button. Runs on real time, so it
// works on a paused game. A root that is inactive offers nothing; with nothing
// on offer the navigator leaves the keys alone (they walk the fighter).
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace engine {

class FocusNavigator : public Component {
 public:
  /// Objects whose buttons take the focus, searched in order.
  std::vector<Ptr<GameObject>> roots;
  /// Stick deflection that counts as a push.
  float stickThreshold = 0.5f;

  void Update() override;
  void OnDisable() override;
  /// The button holding the focus, or null.
  Button* focused() const { return focused_.get(); }
  /// Moves the focus to the nearest button in `direction` (screen axes, y up).
  void Move(Vector2 direction);

 private:
  std::vector<Button*> Candidates() const;
  void Focus(Button* button);

  Ptr<Button> focused_;
  Vector2 lastStick_{0.f, 0.f};
};

}  // namespace engine
