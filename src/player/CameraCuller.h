// CameraCuller: hides the tagged scenery ("CullWhenInterrupt") that stands
// between the camera and the player, one piece at a time, and shows it again
// once the view is clear of it.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace engine {
class Transform;
}

namespace game {

class CameraCuller : public engine::Component {
 public:
  /// Tag of scenery that may be hidden.
  static constexpr const char* kCullTag = "CullWhenInterrupt";

  /// Seconds of scaled time between two tests.
  float refreshTime = 0.2f;
  float lastUpdateTime = 0.f;
  engine::RaycastHit hit;
  engine::Ptr<engine::Collider> prevcol;
  /// The rig's target when not authored.
  engine::Ptr<engine::Transform> transformToFollow;

  static void Bind();

  void Update() override;
};

}  // namespace game
