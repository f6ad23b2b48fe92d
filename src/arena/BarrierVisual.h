// Shows a combat room's barrier while its collider is on, so a locked doorway
// reads as closed.
#pragma once

#include "platform/core/Component.h"

namespace game {

class BarrierVisual : public engine::Component {
 public:
  void LateUpdate() override;

  static void Bind();
};

}  // namespace game
