// What the player's stats and mover ask of the HUD, which is built above them:
// the bars and the pause. The HUD classes derive from these and fill them.
#pragma once

namespace game {

/// A bar showing one of the player's pools.
class StatBar {
 public:
  virtual ~StatBar() = default;
  virtual void OnDamaged(float damage, float maxHealth, float newHealth) = 0;
};

/// The pause the keyboard and gamepad reach.
class PauseControl {
 public:
  virtual ~PauseControl() = default;
  virtual void Pause() = 0;
};

}  // namespace game
