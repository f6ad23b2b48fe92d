/*
 * Resolves one contact of a grab volume into a hold between two fighters. The shared contact steps
 * find the struck stats, then filters drop fighters that cannot be grabbed, are down or are
 * immune. A contact that passes is recorded on the victim before the air test, so an airborne
 * fighter keeps the record without being held. The grabber's side is set up first, then the
 * victim's, and the two are linked last.
 */
#include "combat/GrabCastCollider.h"

#include "combat/AnimatorCastColliderHelp.h"
#include "combat/EntityCasting.h"
#include "combat/HitVolumeSteps.h"
#include "core/EntityAirThrowability.h"
#include "core/EntityMovement.h"
#include "core/EntityStats.h"
#include "core/FighterHooks.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"

namespace game {

void GrabCastCollider::Main(engine::Collider* other) {
  engine::GameObject* target = hitsteps::AcceptContact(*this, other);
  if (!target) return;
  EntityStats* es = hitsteps::StruckStats(target);
  if (!es || !es->isGrabbable) return;
  if (auto* visuals = HookOf<FighterHitVisuals>(es->ef)) visuals->SetHitter(transform());
  // No block test: a raised shield does not stop a grab.
  if (es->health < 1 || es->isImmune) return;
  if (auto* help = es->GetComponentInChildren<AnimatorCastColliderHelp>()) help->CloseAll();

  if (myAbility) {
    // lastAbilityHit keeps this address after Main returns, so the copy has to be one that es
    // holds, not a local. The augment goes onto the copy, not onto myAbility.
    AbilitySO& copy = es->MakeHitCopy(*myAbility);
    ApplyAugment(copy, myAugment);
    es->lastAbilityHit = &copy;
  }
  // Points from caster to victim with height removed: a caster at (1, 0, 1) and a victim at (4, 2,
  // 5) give (3, 0, 4), stored as (0.6, 0, 0.8).
  es->hitterDir =
      engine::math::Normalized(hitsteps::Flat(es->transform()->position() - hitsteps::CasterPosition(*this)));

  if ((es->entityAirThrowability && es->entityAirThrowability->inAir) || !es->isGrabbable) return;

  // Without a caster the victim is still interrupted and grabbed, but nobody turns, gains immunity
  // or is linked.
  if (myCaster) {
    EntityStats* grabber = myCaster->gameObject()->GetComponent<EntityStats>();
    if (grabber) myCaster->StartCoroutine(grabber->doImmunityCoroutine(kGrabberImmunity));
    myCaster->FaceEnemy();
    if (grabber) grabber->Grab();
  }
  if (es->entityMovement) {
    es->entityMovement->RotateEntity();
    es->entityMovement->SetInterrupt(true);
  }
  es->GetGrabbed();
  if (EntityStats* grabber = myCaster ? myCaster->gameObject()->GetComponent<EntityStats>() : nullptr)
    EntityStats::LinkGrab(*grabber, *es);
  if (auto* sounds = FighterSounds::Current()) sounds->PlayOnParry(transform()->position());
}

void GrabCastCollider::Bind() { engine::RegisterType<GrabCastCollider, CastCollider>("GrabCastCollider"); }

}  // namespace game
