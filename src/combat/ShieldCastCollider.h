// The block volume: a shield with a few block charges, shown by indicators.
// Each block cast raises or lowers it; a hit while it is up spends a charge, and
// the last charge absorbs its hit silently and drops the shield.
#pragma once

#include <vector>

#include "combat/CastCollider.h"
#include "core/FighterHooks.h"

namespace engine {
class Animator;
}

namespace game {

class EntityBase;

class ShieldCastCollider : public CastCollider, public FighterShield {
 public:
  static void Bind();

  ShieldCastCollider() : shieldHitIndicators(3) {}

  engine::Ptr<EntityStats> es;
  int initialShield = 0;
  bool On = false;
  /// The shield visual's controller.
  engine::Ptr<engine::Animator> shieldAnim;
  float rechargetimer = 0.f;
  /// Block charges left.
  int hits = 3;
  int maxHits = 3;
  /// Indicator i is shown while charge i exists.
  std::vector<engine::Ptr<engine::GameObject>> shieldHitIndicators;

  /// Charges full, then hidden again: casting activates it once at start for this.
  void Start() override;
  /// A block cast: flips the shield.
  void AssignAbility(float activationTime, EntityCasting* myCaster_, AbilitySO* ability, AugmentSO* augment,
                     int hits) override;
  /// The block volume itself never hits anything.
  void Main(engine::Collider* /*other*/) override {}
  void TurnOnShield();
  void TurnOffShield() override;
  bool IsSwitchedOn() const override { return On; }
  void SwitchOff() override;
  /// One hit arrives while blocking; true when a charge absorbed it.
  bool ShieldHitLogic();
  bool CanBlock() const { return hits > 0; }
  /// Reached through the owner's cast channel: any other cast drops the shield.
  void OnCast(engine::GameObject* go);
  void Recharge();

 private:
  void FetchMissing();
  EntityBase* OwnerBase() const;
};

}  // namespace game
