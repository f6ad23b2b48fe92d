// Grows an object from nothing to its target scale over a few seconds, each time it is enabled.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

class SlowScaleUp : public engine::Component {
 public:
  static void Bind();

  engine::Vector3 tarScale{1.f};
  float timeToScale = 6.0f;
  engine::Vector3 initialScale{0.f};

  void Awake() override;
  void OnEnable() override;

 private:
  engine::Routine Grow();
};

}  // namespace game
