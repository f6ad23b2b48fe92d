// Grows a telegraph from nothing to full size in 1 / scaleSpeed seconds each time it is shown.
#pragma once

#include "platform/core/Component.h"

namespace game {

class ScaleTelegraph : public engine::Component {
 public:
  static void Bind();

  float scaleSpeed = 1.f;

  void OnEnable() override;

 private:
  engine::Routine Grow();
};

}  // namespace game
