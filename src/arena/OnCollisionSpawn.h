// Clears its spawner's entered flag when created.
#pragma once

#include "platform/core/Component.h"

namespace game {

class OnCollisionSpawn : public engine::Component {
 public:
  void Awake() override;

  static void Bind();
};

}  // namespace game
