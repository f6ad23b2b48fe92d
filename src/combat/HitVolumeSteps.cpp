/*
 * Holds the opening steps that the grab and parry volumes run on a contact. AcceptContact comes
 * first and may end the contact; StruckStats then needs its non-null result.
 */
#include "combat/HitVolumeSteps.h"

#include "combat/CastCollider.h"
#include "combat/EntityCasting.h"
#include "core/EntityStats.h"
#include "core/FighterHooks.h"
#include "core/PhysicsBridge.h"
#include "platform/core/Transform.h"

namespace game::hitsteps {

engine::GameObject* AcceptContact(CastCollider& volume, engine::Collider* other) {
  if (volume.SafetyCheck(other)) return nullptr;
  engine::GameObject* target = physics::ContactObject(other);
  if (!target) return nullptr;
  // Props are handled before the friendly-fire rule, so an enemy's volume shatters them too. The
  // null result tells the caller that nothing is left to hit.
  if (auto* prop = target->GetComponent<Interactable>()) {
    prop->DoShatterWithExplosion(volume.transform());
    return nullptr;
  }
  engine::GameObject* caster = volume.myCaster ? volume.myCaster->gameObject() : nullptr;
  // A volume without a caster skips this rule and may strike an enemy.
  if (caster && caster->CompareTag("Enemy") && target->CompareTag("Enemy")) return nullptr;
  return target;
}

EntityStats* StruckStats(engine::GameObject* target) {
  if (auto* es = target->GetComponent<EntityStats>()) return es;
  return target->GetComponentInParent<EntityStats>();
}

engine::Vector3 CasterPosition(const CastCollider& volume) {
  return volume.myCaster ? volume.myCaster->transform()->position() : volume.transform()->position();
}

}  // namespace game::hitsteps
