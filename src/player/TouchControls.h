// TouchControls: the on-screen joystick and action buttons show only while the
// player fights with them. In keyboard-and-mouse mode they would cover the
// fighters and catch no input, so they follow the player mover's mode.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class GameObject;
}

namespace game {

class PlayerMovement;

class TouchControls : public engine::Component {
 public:
  static void Bind();

  /// The joystick and the action buttons (not the menus' buttons).
  std::vector<engine::Ptr<engine::GameObject>> controls;

  void Update() override;

 private:
  engine::Ptr<PlayerMovement> mover;
};

}  // namespace game
