/*
 * Raises and lowers a shield and counts the hits it can take. Block casts flip On through
 * AssignAbility, while the owner's isBlocking flag tells an attacking volume to ask ShieldHitLogic
 * first, as the parry volume does. TurnOnShield and TurnOffShield keep that flag, the block
 * animation state and the object's visibility in step. The charge count in hits outlives each
 * raise and is refilled one at a time by Recharge while On is false.
 */
#include "combat/ShieldCastCollider.h"

#include "combat/EntityCasting.h"
#include "core/EntityMovement.h"
#include "core/EntityStats.h"
#include "core/FighterHooks.h"
#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"

namespace game {

// Each lookup runs only while its pointer is empty, so links that were already set win. Callers
// repeat it because a block cast may come before Start.
void ShieldCastCollider::FetchMissing() {
  if (!es) es = GetComponentInParent<EntityStats>();
  if (!shieldAnim) shieldAnim = GetComponentInChildren<engine::Animator>(true);
  // Authored on fighters; a volume built without it still finds its owner.
  if (!myCaster) myCaster = GetComponentInParent<EntityCasting>();
}

EntityBase* ShieldCastCollider::OwnerBase() const {
  return es && es->entityMovement ? static_cast<EntityBase*>(es->entityMovement->entityBase) : nullptr;
}

void ShieldCastCollider::Start() {
  CastCollider::Start();
  hits = maxHits;
  FetchMissing();
  // Comes last, once the charges and links are in place.
  gameObject()->SetActive(false);
}

void ShieldCastCollider::AssignAbility(float, EntityCasting*, AbilitySO* ability, AugmentSO* augment, int) {
  FetchMissing();
  const bool wasOn = On;
  // On is flipped before the call because TurnOnShield may set it back to false when no charge is
  // left.
  On = !On;
  if (wasOn)
    TurnOffShield();
  else
    TurnOnShield();
  myAugment = augment;
  myAbility = ability;
}

void ShieldCastCollider::TurnOnShield() {
  if (hits < 1) {
    On = false;
    return;
  }
  FetchMissing();
  if (es) es->isBlocking = true;
  EntityBase* base = OwnerBase();
  if (base) base->SetBlockBool(true);
  gameObject()->SetActive(true);
  if (base) base->PlayBlockAnim();
  // With 2 charges, indicators 0 and 1 are shown. This loop hides none; ShieldHitLogic does that
  // as charges go.
  for (size_t i = 0; i < shieldHitIndicators.size(); ++i)
    if (int(i) < hits && shieldHitIndicators[i]) shieldHitIndicators[i]->SetActive(true);
}

// Leaves On alone: AssignAbility has already flipped it, and SwitchOff clears it afterwards.
void ShieldCastCollider::TurnOffShield() {
  gameObject()->SetActive(false);
  if (!es) es = GetComponentInParent<EntityStats>();
  if (EntityBase* base = OwnerBase()) base->SetBlockBool(false);
  if (es) es->isBlocking = false;
}

void ShieldCastCollider::SwitchOff() {
  TurnOffShield();
  On = false;
}

// From 3 charges, a hit leaves 2, plays the reaction, hides indicator 2 and returns true. From 1
// it leaves 0, drops the shield and still returns true. From 0 it gives -1 and returns false, so
// the hit goes through.
bool ShieldCastCollider::ShieldHitLogic() {
  hits -= 1;
  if (hits < 1) {
    TurnOffShield();
    return hits == 0;
  }
  if (EntityBase* base = OwnerBase()) base->PlayBlockReactAnim();
  if (shieldAnim) shieldAnim->SetTrigger("Trigger");
  if (size_t(hits) < shieldHitIndicators.size() && shieldHitIndicators[size_t(hits)])
    shieldHitIndicators[size_t(hits)]->SetActive(false);
  if (auto* sounds = FighterSounds::Current()) sounds->PlayOnHitBlock(transform()->position());
  return true;
}

void ShieldCastCollider::OnCast(engine::GameObject* go) {
  if (!On || !myCaster || go != myCaster->gameObject()) return;
  // Block casts are left to AssignAbility; clearing On here first would make its flip raise the
  // shield again.
  if (myCaster->m_castType == CastType::block || !gameObject()->activeInHierarchy()) return;
  SwitchOff();
}

void ShieldCastCollider::Recharge() {
  // A hit taken with no charges leaves -1. Without this reset the next recharge would only reach 0
  // and CanBlock would stay false; with it, -1 becomes 0 and then 1.
  if (hits < 0) hits = 0;
  if (hits < maxHits && !On) hits += 1;
}

void ShieldCastCollider::Bind() {
  engine::RegisterType<ShieldCastCollider, CastCollider>("ShieldCastCollider")
      .Field("es", &ShieldCastCollider::es)
      .Field("initialShield", &ShieldCastCollider::initialShield)
      .Field("On", &ShieldCastCollider::On)
      .Field("shieldAnim", &ShieldCastCollider::shieldAnim)
      .Field("rechargetimer", &ShieldCastCollider::rechargetimer)
      .Field("hits", &ShieldCastCollider::hits)        // block charges >= 0
      .Field("maxHits", &ShieldCastCollider::maxHits)  // block charges >= 0
      .Field("shieldHitIndicators", &ShieldCastCollider::shieldHitIndicators)
      .Method("TurnOnShield", &ShieldCastCollider::TurnOnShield)
      .Method("TurnOffShield", &ShieldCastCollider::TurnOffShield)
      .Method("Recharge", &ShieldCastCollider::Recharge)
      .Method<engine::GameObject>("OnCast", &ShieldCastCollider::OnCast);
}

}  // namespace game
