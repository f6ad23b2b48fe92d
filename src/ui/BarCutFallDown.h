// BarCutFallDown: a piece broken off a bar. It hangs for a moment, falls, fades
// and then removes itself.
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
};

}  // namespace game
