// A hit volume that keeps hitting whatever stays inside it, every `breakTime`
// seconds, with one interval shared by all targets; it also hits its own caster.
#pragma once

#include "combat/CastCollider.h"

namespace game {

class CastColliderWild : public CastCollider {
 public:
  static void Bind();

  float breakTime = 0.1f;
  /// Scaled time of the last repeat hit.
  float breakTimeStamp = 0.f;

  bool SafetyCheck(engine::Collider* /*other*/) override { return false; }
  void DoOnTriggerEnter(engine::Collider* other) override;
  void OnTriggerStay(engine::Collider* other) override;
};

}  // namespace game
