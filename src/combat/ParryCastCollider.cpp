/*
 * Resolves one contact of a parry volume, turning an opponent's attack against them. After the
 * shared contact steps, the opponent's open attack volumes are closed and a raised shield may
 * absorb the parry. The hit is then recorded on the opponent, and only after that do the state and
 * air tests decide whether a full parry follows. If it does, the caster reacts first, the opponent
 * is interrupted, and the ability's effects and the OnHit event come last.
 */
#include "combat/ParryCastCollider.h"

#include "combat/AnimatorCastColliderHelp.h"
#include "combat/EntityCasting.h"
#include "combat/HitVolumeSteps.h"
#include "combat/ShieldCastCollider.h"
#include "core/EntityAirThrowability.h"
#include "core/EntityMovement.h"
#include "core/EntityStats.h"
#include "core/FighterHooks.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"

namespace game {

void ParryCastCollider::Main(engine::Collider* other) {
  engine::GameObject* target = hitsteps::AcceptContact(*this, other);
  if (!target) return;
  EntityStats* es = hitsteps::StruckStats(target);
  if (!es) return;
  if (auto* visuals = HookOf<FighterHitVisuals>(es->ef)) visuals->SetHitter(transform());
  if (es->health < 1 || es->isImmune) return;
  // The opponent's attack ends whatever follows.
  if (auto* help = es->GetComponentInChildren<AnimatorCastColliderHelp>()) help->CloseAll();
  // ShieldHitLogic spends a charge, so the isBlocking test must come before it. A false result
  // means no charge was left, and the parry goes on.
  if (es->isBlocking && es->scc && es->scc->ShieldHitLogic()) return;
  if (!myAbility) return;

  AbilitySO& copy = es->MakeHitCopy(*myAbility);
  ApplyAugment(copy, myAugment);
  // Read after the augment is applied, so what the augment changes counts too.
  const bool damaging = copy.IsDamaging();
  const engine::Vector3 casterPos = hitsteps::CasterPosition(*this);
  const engine::Vector3 toTarget = hitsteps::Flat(es->transform()->position() - casterPos);
  es->lastAbilityHit = &copy;
  es->hitterDir = engine::math::Normalized(toTarget);

  // Only a fighter caught in an attack is parried.
  EntityBase* base = es->entityMovement ? static_cast<EntityBase*>(es->entityMovement->entityBase) : nullptr;
  // Being in any one of these states ends the parry. A fighter without a base skips the test and
  // can still be parried.
  if (base) {
    for (const char* free : {"SimpleLocomotion", "Dodge", "OnHit", "OnHit_Alt"})
      if (base->GetIsInState(free)) return;
  }
  if (es->entityAirThrowability && es->entityAirThrowability->inAir) return;

  engine::GameObject* caster = myCaster ? myCaster->gameObject() : nullptr;
  // Immunity, turning and the counter belong to the caster; without one, the opponent is still
  // interrupted and takes the effects.
  if (myCaster) {
    if (EntityStats* parrier = caster->GetComponent<EntityStats>())
      myCaster->StartCoroutine(parrier->doImmunityCoroutine(kParrierImmunity));
    myCaster->FaceEnemy();
    if (auto* anim = caster->GetComponentInChildren<engine::Animator>()) anim->Play("ParryReact");
    if (auto* help = caster->GetComponentInChildren<AnimatorCastColliderHelp>()) help->ParryAerial();
  }
  if (es->entityMovement) es->entityMovement->SetInterrupt(true);
  if (auto* sounds = FighterSounds::Current()) sounds->PlayOnParry(transform()->position());

  // toTarget is passed at full length, unlike hitterDir: for an offset of (3, 0, 4) it still
  // carries the distance 5.
  ApplyHitEffects(copy, es, caster, toTarget, toTarget);
  // Listeners get the object that was touched, which may be a child of the one holding the stats.
  if (damaging && OnHit) OnHit->Raise(target);
}

void ParryCastCollider::Bind() {
  engine::RegisterType<ParryCastCollider, CastCollider>("ParryCastCollider")
      .Field("parried", &ParryCastCollider::parried)
      .Field("immunityTimer", &ParryCastCollider::immunityTimer);
}

}  // namespace game
