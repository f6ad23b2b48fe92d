// Fighter hit visuals; the flashes and decals are added with the fighter visuals.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace game {

class EntityEffects : public engine::Component {
 public:
  static void Bind();

  /// The hit volume that last hit this fighter.
  engine::Ptr<engine::Transform> hitter;

  void DoOnHitHealthVisual() {}
  void DoOnHitShieldVisual() {}
  void SpawnDecal() {}
};

}  // namespace game
