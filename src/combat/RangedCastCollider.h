// A projectile: a pooled object with its own body and hit volume. So far the
// arming and the members deflection uses; its budget and return to the pool
// come with the projectiles.
#pragma once

#include "combat/CastCollider.h"
#include "core/VariableAssets.h"

namespace engine {
class Rigidbody;
}

namespace game {

class RangedCastCollider : public CastCollider {
 public:
  /// Contacts left before the projectile goes back to the pool.
  int myHits = 0;
  GameObjectSO* myPoolID = nullptr;
  engine::Ptr<engine::Rigidbody> rb;

  /// Arming activates the projectile and gives it its hit budget.
  void AssignAbility(float activationTime, EntityCasting* myCaster_, AbilitySO* ability, AugmentSO* augment,
                     int hits) override;
  /// The burst and sound of a contact.
  void DoFx() {}
};

}  // namespace game

// Types held by reference, completed here so that copies of this component
// compile wherever it is used.
#include "platform/physics/Rigidbody.h"
