#include "combat/RangedCastCollider.h"

#include "combat/EntityCasting.h"
#include "platform/physics/Rigidbody.h"

namespace game {

void RangedCastCollider::AssignAbility(float activationTime, EntityCasting* myCaster_, AbilitySO* ability,
                                       AugmentSO* augment, int hits) {
  gameObject()->SetActive(true);
  myCaster = myCaster_;
  myAbility = ability;
  myHits = hits;
  myAugment = augment;
}

}  // namespace game
