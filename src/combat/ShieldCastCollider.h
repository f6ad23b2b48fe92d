// The block volume: a shield with a few charges. So far the charge logic the
// hit rule and the stats use; raising, indicators and reactions come with the shield.
#pragma once

#include "combat/CastCollider.h"

namespace game {

class ShieldCastCollider : public CastCollider {
 public:
  engine::Ptr<EntityStats> es;
  bool On = false;
  /// Block charges left.
  int hits = 3;
  int maxHits = 3;

  /// Charges full, then hidden again: casting activates it once at start for this.
  void Start() override;
  /// The block volume itself never hits anything.
  void Main(engine::Collider* other) override {}
  void TurnOffShield();
  /// One hit arrives while blocking; true when a charge absorbed it.
  bool ShieldHitLogic();
};

}  // namespace game
