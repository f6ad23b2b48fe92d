// Fighter hit visuals: the flashes and decals are added with the fighter visuals.
#pragma once

#include "core/FighterHooks.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace game {

class EntityEffects : public engine::Component, public FighterHitVisuals {
 public:
  static void Bind();

  /// The hit volume that last hit this fighter.
  engine::Ptr<engine::Transform> hitter;

  // EntityStats calls these on every hit and decal roll; no-ops until the flash and decal art exists.
  void DoOnHitHealthVisual() override {}
  void DoOnHitShieldVisual() override {}
  void SpawnDecal() override {}
  void SetHitter(engine::Transform* by) override { hitter = by; }
};

}  // namespace game
