// BarScript: the player's health or shield bar. A hit drops the fill at once
// and breaks the lost piece off the bar's end (a BarCutFallDown copy). Pieces
// that have faded are kept and broken off again, so a fight's hits build no
// new objects once the bar has made as many as are ever on show at once.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "player/HudHooks.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class BarCutFallDown;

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

 private:
  /// A finished piece to break off again, or a new copy of the template.
  engine::GameObject* NextPiece();
  std::vector<engine::Ptr<BarCutFallDown>> pieces_;
};

}  // namespace game
