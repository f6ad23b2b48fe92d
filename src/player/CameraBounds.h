// CameraBounds: keeps the camera rig over the playable floor. Near a wall the rig
// stops where the view still shows the room, and the player walks on toward the
// edge of the picture instead of the view sliding out over the void.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

class CameraBounds : public engine::Component {
 public:
  static void Bind();

  /// The rig's ground-plane range (x, z), in world metres.
  engine::Vector2 minPosition{-1e6f, -1e6f};
  engine::Vector2 maxPosition{1e6f, 1e6f};

  // Runs after the rig's follow (it sits after CamFollow on the rig), every frame.
  void LateUpdate() override;
};

}  // namespace game
