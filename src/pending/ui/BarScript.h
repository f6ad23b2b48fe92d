// Stand-in for a HUD bar until the in-game canvases are merged.
#pragma once

#include "platform/core/Component.h"

namespace game {

class BarScript : public engine::Component {
 public:
  /// The last values it was told; the real bar animates its fill from them.
  float lastMax = 0.f;
  float lastValue = 0.f;

  void OnDamaged(float damage, float maxHealth, float newHealth) {
    (void)damage;
    lastMax = maxHealth;
    lastValue = newHealth;
  }
};

}  // namespace game
