// What the player's stats and mover ask of the HUD, which is built above them:
// the bars and the pause. The HUD classes derive from these and fill them.
#pragma once

#include "core/FighterHooks.h"  // PauseControl

namespace game {

/// A bar showing one of the player's pools.
class StatBar {
 public:
  virtual ~StatBar() = default;
  virtual void OnDamaged(float damage, float maxHealth, float newHealth) = 0;
};


}  // namespace game
