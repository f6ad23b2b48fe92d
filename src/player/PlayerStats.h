// The player's stats: feeds the health and shield bars, grants the extra-health
// reward and announces the player's death.
#pragma once

#include "core/EntityStats.h"

namespace game {

class BarScript;

class GameEvent;

class PlayerStats : public EntityStats {
 public:
  static void Bind();

  engine::Ptr<BarScript> healthBar;
  engine::Ptr<BarScript> shieldBar;
  GameEvent* onPlayerDie = nullptr;

  void OnDamagedHealth(int damage, float maxValue, float newValue) override;
  void OnDamagedShield(int damage, float maxValue, float newValue) override;
  /// Reached through a reward channel.
  void GetExtraHP();
  void DoOnDeath() override;
};

}  // namespace game
