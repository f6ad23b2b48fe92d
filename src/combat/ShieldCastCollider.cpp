#include "combat/ShieldCastCollider.h"

#include "core/EntityMovement.h"
#include "core/EntityStats.h"

namespace game {

void ShieldCastCollider::Start() {
  CastCollider::Start();
  hits = maxHits;
  if (!es) es = GetComponentInParent<EntityStats>();
  gameObject()->SetActive(false);
}

void ShieldCastCollider::TurnOffShield() {
  gameObject()->SetActive(false);
  if (!es) es = GetComponentInParent<EntityStats>();
  if (!es) return;
  if (es->entityMovement && es->entityMovement->entityBase) es->entityMovement->entityBase->SetBlockBool(false);
  es->isBlocking = false;
}

bool ShieldCastCollider::ShieldHitLogic() {
  hits -= 1;
  if (hits < 1) {
    TurnOffShield();
    return hits == 0;
  }
  return true;
}

}  // namespace game
