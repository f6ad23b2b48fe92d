// CamFollow: the camera rig keeps a fixed offset from the player on the ground
// plane, at a fixed height whatever the player's own height (jumps and launches
// do not bob the view).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {
class Transform;
}

namespace game {

class CamFollow : public engine::Component {
 public:
  /// The player's transform when not authored.
  engine::Ptr<engine::Transform> transformToFollow;
  engine::Vector3 followOffset{0.f, 11.f, -8.f};

  static void Bind();

  // After the frame's movement, so the view never lags a frame behind the player.
  void LateUpdate() override;
};

}  // namespace game
