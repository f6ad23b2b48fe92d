// The player's target selection; only the turn toward the target so far.
#pragma once

#include "platform/core/Component.h"

namespace game {

class PlayerTargetManager : public engine::Component {
 public:
  /// Turns the player toward its current target (none chosen yet: stays as it is).
  void FaceTargetEnemy() {}
};

}  // namespace game
