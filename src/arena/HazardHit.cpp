/*
 * Finds the fighter behind a collider and runs an ability asset's effects on it in a fixed order,
 * from closing its swing to the stun. Immunity is tested before any of this, so a false return
 * leaves the fighter as it was. HazardTarget can give null, so its result must be checked before
 * it is passed on by reference.
 */
#include "arena/HazardHit.h"

#include "combat/AnimatorCastColliderHelp.h"
#include "core/AbilityData.h"
#include "core/EntityStats.h"
#include "core/PhysicsBridge.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace game {

EntityStats* HazardTarget(engine::Collider* other) {
  engine::GameObject* go = physics::ContactObject(other);
  return go ? go->GetComponent<EntityStats>() : nullptr;
}

bool ApplyHazardHit(engine::GameObject& hazard, const AbilitySO& t, EntityStats& e) {
  if (e.isImmune) return false;
  // A fighter caught mid-swing loses the swing, as with any hit.
  if (auto* help = e.gameObject()->GetComponentInChildren<AnimatorCastColliderHelp>(true)) help->CloseAll();
  const bool damaging = t.IsDamaging();
  e.lastAbilityHit = const_cast<AbilitySO*>(&t);
  // Flattened so that pushes run level; hitterDir gets it at unit length, the displacement at full
  // length.
  engine::Vector3 offset = e.transform()->position() - hazard.transform()->position();
  offset.y = 0.f;
  e.hitterDir = engine::math::Normalized(offset);
  if (t.Knockbacks && e.entityMovement) e.DoDisplacementEffect(t.stunTime, offset, t.displacementStrength);
  if (damaging) {
    // The shield amount serves both pools, as in the fighters' own hit rule.
    if (e.shield > 0)
      e.DealShieldDamage(t.shieldDmg);
    else
      e.DealHealthDamage(t.shieldDmg);
  }
  if (t.AirThrows) e.DoAirLaunch(&hazard);
  if (t.DoesExtraHealthDamage) e.DealHealthDamage(t.extraHealthDmg);
  // Tests the shield as it stands after the steps above, and a shield of 1 takes no extra damage.
  if (t.DoesExtraShieldDamage && e.shield >= 2) e.DealShieldDamage(t.extraShieldDmg);
  if (t.DoesHealthCorrosion) e.DoHealthCorrosion(t.healthCorrosionDamage);
  if (t.DoesShieldCorrosion) {
    engine::Log("Doing DmASg!");
    e.DoShieldCorrosion(t.shieldCorrosionDamage);
  }
  if (t.Sucks && e.entityMovement) e.DoDisplacementEffect(t.stunTime, offset, -t.displacementStrength);
  if (t.Stuns) e.DoStunEffect(t.stunTime);
  return true;
}

}  // namespace game
