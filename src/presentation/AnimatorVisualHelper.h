// Visual effects on a fighter's animated model; the effects are added with the fighter visuals.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class AnimatorVisualHelper : public engine::Component {
 public:
  static void Bind();

  /// Shown during a long cast.
  engine::Ptr<engine::GameObject> longCastVisual;

  void DoGroundCastFX() {}
  void CloseParryVisual() {}
};

}  // namespace game
