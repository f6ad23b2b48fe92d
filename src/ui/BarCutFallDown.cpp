/*
 * Runs a three-stage countdown in Update: wait, fall, then fall while fading, until the object
 * destroys itself. Each stage is held back by an early return, and the timers are never reset, so
 * a piece plays once.
 */
#include "ui/BarCutFallDown.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/reflect/Field.h"

namespace game {

void BarCutFallDown::Bind() {
  engine::RegisterType<BarCutFallDown, engine::Component>("BarCutFallDown")
      .Field("fallDownTimer", &BarCutFallDown::fallDownTimer)  // s hanging before the fall
      .Field("rectTransform", &BarCutFallDown::rectTransform)
      .Field("fadeTimer", &BarCutFallDown::fadeTimer)  // s of falling before the fade
      .Field("fallSpeed", &BarCutFallDown::fallSpeed)  // canvas units per s
      .Field("image", &BarCutFallDown::image)
      .Field("color", &BarCutFallDown::color);
}

void BarCutFallDown::Awake() {
  rectTransform = GetComponent<engine::RectTransform>();
  image = GetComponent<engine::Image>();
  if (image) color = image->color;
}

void BarCutFallDown::Update() {
  const float dt = engine::Time::deltaTime;
  fallDownTimer -= dt;
  if (fallDownTimer > 0.f) return;
  if (rectTransform)
    rectTransform->SetAnchoredPosition(rectTransform->anchoredPosition() - engine::Vector2(0.f, fallSpeed * dt));
  fadeTimer -= dt;
  if (fadeTimer >= 0.f) return;
  // Alpha drops by 5 per second, so an opaque piece is gone about 0.2 s after fading starts. The
  // value is kept in color, so even a piece without an image reaches the end and is destroyed.
  color.a -= 5.f * dt;
  if (image) image->color = color;
  if (color.a <= 0.f) engine::Destroy(gameObject());
}

}  // namespace game
