// The grab volume: seizes an opponent without damage. Holder and held enter
// their grab states; the holder's next cast throws or releases.
#pragma once

#include "combat/CastCollider.h"

namespace game {

class GrabCastCollider : public CastCollider {
 public:
  static void Bind();

  /// How long the grabber stays immune, in seconds of real time.
  static constexpr float kGrabberImmunity = 0.7f;

  void Main(engine::Collider* other) override;
};

}  // namespace game
