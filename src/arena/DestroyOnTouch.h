// Strips the collider from whatever touches it, except the player's enemy detector.
#pragma once

#include "platform/core/Component.h"

namespace game {

class DestroyOnTouch : public engine::Component {
 public:
  static void Bind();

  void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace game
