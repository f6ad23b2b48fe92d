// Animation events that push the fighter's body along or up its orientation.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace game {

class AddForceAnimationHelper : public engine::Component {
 public:
  static void Bind();

  engine::Ptr<engine::Transform> orientation;
  engine::Ptr<engine::Rigidbody> rb;

  void Start() override;
  void AddForce(float force);
  void AddForceUp(float force);
};

}  // namespace game
