// BarCutFallDown: a piece broken off a bar. It hangs for a moment, falls, fades
// and then removes itself: a piece its bar keeps for the next hit is put away
// instead, and comes back as it was made.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace game {

class BarCutFallDown : public engine::Component {
 public:
  float fallDownTimer = 0.3f;
  engine::Ptr<engine::RectTransform> rectTransform;
  float fadeTimer = 0.3f;
  float fallSpeed = 200.f;
  engine::Ptr<engine::Image> image;
  engine::Color color = engine::Color::white();

  static void Bind();

  void Awake() override;
  void Update() override;

  /// Set by the bar that made it: a finished piece is deactivated for reuse, not destroyed.
  bool keptByBar = false;
  /// Hanging, opaque and with its authored timers again, ready to break off once more.
  void Rearm();

 private:
  float authoredFallDownTimer_ = 0.f;
  float authoredFadeTimer_ = 0.f;
  engine::Color authoredColor_ = engine::Color::white();
};

}  // namespace game
