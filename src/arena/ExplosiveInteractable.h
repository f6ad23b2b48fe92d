// An explosive prop; the explosion itself is added with the props.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace game {

class ExplosiveInteractable : public engine::Component {
 public:
  static void Bind();

  /// Explodes now, scattering away from `hitter`.
  void DoShatterWithExplosion(engine::Transform* hitter) {}
};

}  // namespace game
