// An explosive prop; the explosion itself is added with the props.
#pragma once

#include "core/FighterHooks.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace game {

class ExplosiveInteractable : public engine::Component, public Interactable {
 public:
  /// Explodes now, scattering away from `hitter`. Hit volumes call it on touch; a no-op until the prop is built.
  void DoShatterWithExplosion(engine::Transform* hitter) override {}
};

}  // namespace game
