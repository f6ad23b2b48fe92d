/*
 * Decides what happens when something touches a hit volume. OnTriggerEnter filters the contact and
 * hands it to Main, which sorts it into prop, projectile or fighter. For a fighter, Main takes a
 * per-hit copy of the ability, lets ApplyAugment edit it and passes it to ApplyHitEffects.
 * AssignAbility must have armed the volume first, since a fighter cannot be hurt without an
 * ability. The last accepted object is shared state: SafetyCheck records it and OnDisable clears
 * it.
 */
#include "combat/CastCollider.h"

#include "combat/AnimatorCastColliderHelp.h"
#include "combat/EntityCasting.h"
#include "combat/RangedCastCollider.h"
#include "combat/ShieldCastCollider.h"
#include "core/AnimatorBools.h"
#include "core/EntityMovement.h"
#include "core/EntityStats.h"
#include "core/FighterHooks.h"
#include "core/PhysicsBridge.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Field.h"
#include "services/ObjectPooler.h"

namespace game {
namespace {
engine::Vector3 Flat(engine::Vector3 v) { return {v.x, 0.f, v.z}; }
}  // namespace

void CastCollider::Start() {
  if (!objectPooler) objectPooler = ObjectPooler::Instance;
}

void CastCollider::OnDisable() { prevTarget = nullptr; }

void CastCollider::OnTriggerEnter(engine::Collider* other) {
  engine::GameObject* go = physics::ContactObject(other);
  if (!go) return;
  // Projectiles are trigger volumes too; other triggers (detectors, zones) are not contacts.
  if (physics::IsTriggerVolume(other) && !go->CompareTag("Ranged")) return;
  // Both hooks run around Main even when Main rejects the contact, so reaching DoOnTriggerDone
  // does not prove that a hit landed.
  DoOnTriggerEnter(other);
  Main(other);
  DoOnTriggerDone();
}

// The base volume ignores the time and the hit count; they are in the signature for overrides,
// such as volumes that last several hits.
void CastCollider::AssignAbility(float /*activationTime*/, EntityCasting* myCaster_, AbilitySO* ability,
                                 AugmentSO* augment, int /*hits*/) {
  myAbility = ability;
  myAugment = augment;
  myCaster = myCaster_;
}

void CastCollider::TurnOff() { gameObject()->SetActive(false); }

// Only one object is remembered: contacts A, A count once, but A, B, A count A twice. The object
// is recorded before Main tests health, immunity or blocking, so a refused target still counts as
// accepted.
bool CastCollider::SafetyCheck(engine::Collider* other) {
  engine::GameObject* go = physics::ContactObject(other);
  if (myCaster && go == myCaster->gameObject()) return true;
  if (prevTarget && prevTarget.get() == go) return true;
  prevTarget = go;
  return false;
}

// `caster` must not be null while myCaster is set, because the immunity step dereferences it.
void CastCollider::ApplyHitEffects(const AbilitySO& copy, EntityStats* es, engine::GameObject* caster,
                                   engine::Vector3 knockbackDir, engine::Vector3 toTarget) {
  const bool damaging = copy.IsDamaging();
  if (copy.Knockbacks && es->entityMovement)
    es->DoDisplacementEffect(copy.stunTime, knockbackDir, copy.displacementStrength);
  if (damaging) {
    // The same shieldDmg amount goes to the shield if there is one left, otherwise to health.
    if (es->shield > 0)
      es->DealShieldDamage(copy.shieldDmg);
    else
      es->DealHealthDamage(copy.shieldDmg);
  }
  if (copy.AirThrows) es->DoAirLaunch(caster);
  if (copy.DoesExtraHealthDamage) es->DealHealthDamage(copy.extraHealthDmg);
  // The shield is read again after the main damage, so the threshold of 2 applies to what that
  // damage left.
  if (copy.DoesExtraShieldDamage && es->shield >= 2) es->DealShieldDamage(copy.extraShieldDmg);
  if (copy.DoesHealthCorrosion) es->DoHealthCorrosion(copy.healthCorrosionDamage);
  if (copy.DoesShieldCorrosion) {
    engine::Log("Doing DmASg!");
    es->DoShieldCorrosion(copy.shieldCorrosionDamage);
  }
  // A pull is a displacement with negated strength: 2 is passed as -2 along the caster-to-target
  // vector, which keeps its length here.
  if (copy.Sucks && es->entityMovement) es->DoDisplacementEffect(copy.stunTime, toTarget, -copy.displacementStrength);
  // The coroutine is started on the caster because this volume may be closed before the immunity
  // time is over.
  if (copy.givesIlvunerability && copy.castType != CastType::timedGroundBox && myCaster) {
    if (EntityStats* casterStats = caster->GetComponent<EntityStats>())
      myCaster->StartCoroutine(casterStats->doImmunityCoroutine(copy.ilvunerabilityTime));
  }
  if (copy.Stuns) es->DoStunEffect(copy.stunTime);
}

void CastCollider::ApplyAugment(AbilitySO& copy, const AugmentSO* augment) {
  if (!augment) return;
  if (copy.isDefault && !augment->affectsDefault) return;
  switch (augment->augmentType) {
    case AugmentSO::AugmentType::Magnetic:
      copy.Knockbacks = false;
      copy.Sucks = true;
      // Only a default ability gains strength: 1.0 becomes 1.5, and the pull is then passed -1.5.
      if (copy.isDefault) copy.displacementStrength += 0.5f;
      break;
    case AugmentSO::AugmentType::Radioactive:
      copy.DoesHealthCorrosion = true;
      // Replaces the ability's own corrosion value instead of adding to it.
      copy.healthCorrosionDamage = 2;
      break;
    case AugmentSO::AugmentType::Electric:
      copy.Stuns = true;
      // stunTime is also the time given to displacements, so a stun of 0.5 becomes 1.5 for a
      // knock-back or pull in the same hit too.
      copy.stunTime += 1.0f;
      copy.DoesExtraShieldDamage = true;
      copy.extraShieldDmg += 1;
      break;
    case AugmentSO::AugmentType::Pressure:
      copy.AirThrows = true;
      break;
  }
}

void CastCollider::Main(engine::Collider* other) {
  if (SafetyCheck(other)) return;
  engine::GameObject* target = physics::ContactObject(other);
  if (!target) return;

  // Props react to any volume, armed or not, and end the contact here.
  if (auto* prop = target->GetComponent<Interactable>()) {
    prop->DoShatterWithExplosion(transform());
    return;
  }

  engine::GameObject* caster = myCaster ? myCaster->gameObject() : nullptr;
  const engine::Vector3 casterPos = caster ? caster->transform()->position() : transform()->position();

  if (target->CompareTag("Ranged")) {
    if (auto* projectile = target->GetComponent<RangedCastCollider>()) {
      engine::Rigidbody* body = projectile->rb;
      if (!body) body = target->GetComponent<engine::Rigidbody>();
      // The projectile is sent horizontally away from the caster at its old speed. The speed has
      // to be read before StopBody; a velocity of (0, 3, 4) gives 5, all of it along the flat
      // heading.
      const engine::Vector3 heading = engine::math::Normalized(Flat(target->transform()->position() - casterPos));
      const float speed = engine::math::Magnitude(physics::Velocity(body));
      physics::StopBody(body);
      physics::AddVelocity(body, heading * speed);
      // A melee volume takes the projectile over; a projectile meeting a projectile does not.
      if (!gameObject()->CompareTag("Ranged")) projectile->myCaster = myCaster;
      projectile->DoFx();
    }
  }

  // Enemies do not hurt each other. Without a caster this test cannot apply and the contact goes
  // on.
  if (caster && caster->CompareTag("Enemy") && target->CompareTag("Enemy")) return;
  auto* es = target->GetComponent<EntityStats>();
  if (!es) return;
  if (auto* visuals = HookOf<FighterHitVisuals>(es->ef)) visuals->SetHitter(transform());
  if (es->health < 1 || es->isImmune) return;
  // Asked before CloseAll, so a hit absorbed by the shield leaves the defender's own attack
  // windows open.
  if (es->isBlocking && es->scc && es->scc->ShieldHitLogic()) return;
  if (!myAbility) return;  // an unarmed volume touches but cannot hurt

  // Being hit interrupts the target's own attack.
  if (auto* help = target->GetComponentInChildren<AnimatorCastColliderHelp>()) help->CloseAll();

  // Kept by reference because lastAbilityHit stores its address beyond this call; a local copy
  // would leave that pointer dangling.
  AbilitySO& copy = es->MakeHitCopy(*myAbility);
  ApplyAugment(copy, myAugment);
  DoOnMain(es);
  // Read after the augment and the DoOnMain hook, so it reflects the copy as finally edited.
  const bool damaging = copy.IsDamaging();
  const engine::Vector3 toTarget = Flat(target->transform()->position() - casterPos);
  es->lastAbilityHit = &copy;
  es->hitterDir = engine::math::Normalized(toTarget);

  // Knock-back follows where the caster faces, not the line to the target, so a target struck at
  // the side is pushed forward as well.
  const engine::Vector3 facing = caster ? caster->transform()->forward() : transform()->forward();
  ApplyHitEffects(copy, es, caster, facing, toTarget);
  // Hits without damage still apply their effects but neither break holds nor raise OnHit.
  if (!damaging) return;

  es->FreeFromHold();
  es->ReleaseHold();
  if (OnHit) OnHit->Raise(target);
}

// RegisterCombatTypes repeats this list under the same type name, so a member added or renamed
// here needs the same change there.
void CastCollider::Bind() {
  engine::RegisterType<CastCollider, engine::Component>("CastCollider")
      .Field("myCollider", &CastCollider::myCollider)
      .Field("myCaster", &CastCollider::myCaster)
      .Field("myAbility", &CastCollider::myAbility)
      .Field("myAugment", &CastCollider::myAugment)
      .Field("objectPooler", &CastCollider::objectPooler)
      .Field("OnHit", &CastCollider::OnHit)
      .Field("prevTarget", &CastCollider::prevTarget)
      .Field("points", &CastCollider::points)
      .Method("TurnOff", &CastCollider::TurnOff);
}

}  // namespace game
