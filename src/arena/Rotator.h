// Turns scenery steadily around one of its own axes.
#pragma once

#include "platform/core/Component.h"

namespace game {

class Rotator : public engine::Component {
 public:
  enum class rotateAxis { up = 0, forward = 1, right = 2 };

  static void Bind();

  float rotateSpeed = 90.0f;
  rotateAxis rotationAxis = rotateAxis::up;

  void Update() override;
};

}  // namespace game
