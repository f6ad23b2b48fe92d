// BarScript: the player's health or shield bar. A hit drops the fill at once
// and breaks the lost piece off the bar's end (a BarCutFallDown copy).
#pragma once

#include "platform/core/Component.h"
#include "player/HudHooks.h"
#include "platform/ui/Image.h"

namespace engine {
class Transform;
}

namespace game {

class BarScript : public engine::Component, public StatBar {
 public:
  /// The bar's full width in canvas units; the piece starts at fill x width.
  int barWidth = 160;
  /// An inactive child carrying an Image and a BarCutFallDown.
  engine::Ptr<engine::Transform> damagedBarTemplate;
  /// The filled image that shows the current value.
  engine::Ptr<engine::Image> uiFill;

  static void Bind();

  /// `damage` is not used: the lost piece is what the fill lost.
  void OnDamaged(float damage, float maxHealth, float newHealth) override;
  void SetFillAmount(float value);
};

}  // namespace game
