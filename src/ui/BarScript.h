// A HUD bar; the animated fill is added with the in-game canvases.
#pragma once

#include "platform/core/Component.h"
#include "player/HudHooks.h"

namespace game {

class BarScript : public engine::Component, public StatBar {
 public:
  /// The last values it was told; the real bar animates its fill from them.
  float lastMax = 0.f;
  float lastValue = 0.f;

  // PlayerStats calls this on every hit; it only keeps the values until the canvas draws the fill.
  void OnDamaged(float damage, float maxHealth, float newHealth) override {
    (void)damage;
    lastMax = maxHealth;
    lastValue = newHealth;
  }
};

}  // namespace game
