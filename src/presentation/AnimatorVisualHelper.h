// Visual effects on a fighter's animated model; the effects are added with the fighter visuals.
#pragma once

#include "core/FighterHooks.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class AnimatorVisualHelper : public engine::Component, public FighterCastVisuals {
 public:
  static void Bind();

  /// Shown during a long cast.
  engine::Ptr<engine::GameObject> longCastVisual;

  // AnimatorCastColliderHelp calls these from cast animation events; no-ops until the cast effects exist.
  void DoGroundCastFX() override {}
  void CloseParryVisual() override {}
  void HideLongCastVisual() override {
    if (longCastVisual) longCastVisual->SetActive(false);
  }
};

}  // namespace game
