// The parry volume: open for a short window during the parry animation. An
// opponent caught in it mid-attack is interrupted, the parrier turns immune and
// counter-attacks, and the parry ability's effects land on the opponent.
#pragma once

#include "combat/CastCollider.h"

namespace game {

class ParryCastCollider : public CastCollider {
 public:
  static void Bind();

  bool parried = false;
  float immunityTimer = 0.f;

  /// How long the parrier stays immune, in seconds of real time.
  static constexpr float kParrierImmunity = 0.7f;

  void Main(engine::Collider* other) override;
};

}  // namespace game
