/*
 * Holds a fighter's health and shield and applies what hits do to it: damage, corrosion, stun,
 * knock-back, launch, grab and death. Start loads the pools and finds the neighbouring components.
 * Effects then change the pools and flags directly, and Update notices the results by polling,
 * first for a broken grab and then for death. The flags are shared state: EntityActionManager
 * reads isStunned before an action, and two grabbing fighters read each other's. Knock-back, stun,
 * launch and hit reactions are skipped for a fighter that is not interruptable, while damage still
 * counts.
 */
#include "core/EntityStats.h"

#include <string>

#include "core/AnimatorBools.h"
#include "core/EntityActionManager.h"
#include "core/EntityAirThrowability.h"
#include "core/EntityMovement.h"
#include "core/EntityPassives.h"
#include "core/FighterHooks.h"
#include "core/PhysicsBridge.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"

namespace game {

namespace {
// Null when the fighter has no mover or the mover has no EntityBase yet.
EntityBase* AnimationOf(const EntityStats& stats) {
  return stats.entityMovement ? static_cast<EntityBase*>(stats.entityMovement->entityBase) : nullptr;
}
}  // namespace

EntityStats::EntityStats(const EntityStats& other) = default;

void EntityStats::Start() {
  // Comes before the lookups, so code reached from here cannot rely on the members found below;
  // ApplyPassives looks up its own.
  AddToStart();
  actionManager = GetComponent<EntityActionManager>();
  if (!entityMovement) entityMovement = GetComponent<EntityMovement>();
  if (!ef) ef = PtrOfHook<EntityEffects>(GetComponent<FighterHitVisuals>());
  detachableHandler = PtrOfHook<DetachableHandler>(GetComponentInChildren<FighterBody>(true));
  entityAirThrowability = GetComponent<EntityAirThrowability>();
  if (!scc) scc = PtrOfHook<ShieldCastCollider>(GetComponentInChildren<FighterShield>(true));
}

void EntityStats::Update() {
  ReleaseAbandonedGrab();
  AddToUpdate();
}

void EntityStats::AddToStart() { SetOriginalStats(); }

void EntityStats::SetOriginalStats() {
  if (entityData) {
    health = entityData->maxEntityHealth;
    shield = entityData->maxEntityShield;
  } else {
    // Without base values the fighter keeps the pools it was placed with; at 0 health it dies at once.
    engine::Log("Fighter '" + name() + "' has no entityData; its health (" + std::to_string(health) + ") and shield (" +
                std::to_string(shield) + ") stay as placed");
  }
  if (auto* passives = GetComponent<EntityPassives>()) passives->ApplyPassives();
  // Taken after the passives, so the maximums include them: a base of 100 with 20 extraHp gives a
  // modHealth of 120. Later damage lowers only health.
  modHealth = health;
  modShield = shield;
}

void EntityStats::AddToUpdate() {
  // Retried while missing, so a component added after Start is still picked up.
  if (!entityMovement) entityMovement = GetComponent<EntityMovement>();
  if (!entityAirThrowability) entityAirThrowability = GetComponent<EntityAirThrowability>();
  DeathCheck();
}

// Damage code only lowers health and leaves death to this check. isAlive makes DoOnDeath run once,
// although health stays at or below 0 afterwards.
void EntityStats::DeathCheck() {
  if (isAlive && health <= 0) {
    DoOnDeath();
    isAlive = false;
  }
}

// An airborne fighter gets KeepInAir instead of the ground hit animation, which would break the
// juggle.
void EntityStats::PlayHitReaction() {
  if (!isInterruptable || !entityAirThrowability) return;
  if (entityAirThrowability->inAir)
    entityAirThrowability->KeepInAir();
  else if (entityMovement && entityMovement->entityBase)
    entityMovement->entityBase->PlayOnHitAnim();
}

// An absent amount counts as 1, while an explicit 0 stays 0. In the decal test the random draw
// must stay leftmost, because && would otherwise skip it for fighters that do not bleed.
void EntityStats::DealHealthDamage(std::optional<int> dmg) {
  const int damage = dmg.value_or(1);
  health -= damage;
  auto* body = HookOf<FighterBody>(detachableHandler);
  auto* visuals = HookOf<FighterHitVisuals>(ef);
  const bool bloody = body && body->IsBloody();
  if (bloody && visuals) visuals->DoOnHitHealthVisual();
  // The coin is tossed on every hit so the random sequence does not depend on gore settings.
  if (engine::Random::Range(0, 2) == 0 && bloody && visuals) visuals->SpawnDecal();
  // Listeners get the damage, the maximum and the health already reduced: a hit of 15 at 40 of 100
  // reports 15, 100 and 25.
  OnDamagedHealth(damage, float(modHealth), float(health));
  if (auto* sounds = FighterSounds::Current()) sounds->PlayOnHitBody(transform()->position());
  PlayHitReaction();
}

void EntityStats::DealShieldDamage(std::optional<int> dmg) {
  const int damage = dmg.value_or(1);
  // Excess damage is not passed on to health: a hit of 8 on a shield of 5 leaves -3 and health
  // unchanged.
  shield -= damage;
  if (auto* visuals = HookOf<FighterHitVisuals>(ef)) visuals->DoOnHitShieldVisual();
  OnDamagedShield(damage, float(modShield), float(shield));
  if (auto* sounds = FighterSounds::Current()) sounds->PlayOnHitShield(transform()->position());
  PlayHitReaction();
}

void EntityStats::DoOnDeath() {
  // Makes MayAct refuse every later action of this fighter.
  if (actionManager) actionManager->canAttack = false;
  if (entityMovement) entityMovement->SetEnabled(false);
  if (auto* sounds = FighterSounds::Current()) sounds->PlayOnGore(transform()->position());
  // With gore off, death is an animation and the body stays whole; otherwise the ragdoll throw
  // below takes its place.
  if (!FighterOptions::Gore()) {
    if (entityMovement && entityMovement->entityBase) entityMovement->entityBase->PlayOnDeathAnim();
    return;
  }
  auto* body = HookOf<FighterBody>(detachableHandler);
  auto* visuals = HookOf<FighterHitVisuals>(ef);
  if (body && body->IsBloody() && visuals) visuals->SpawnDecal();
  // A fighter killed by something that never recorded its ability is thrown with the default strength.
  const float strength = lastAbilityHit ? lastAbilityHit->displacementStrength : AbilitySO().displacementStrength;
  // The added 1 means that an ability with no displacement strength still passes a strength of 1.
  if (body) body->ThrowRagdoll(strength + 1.f, hitterDir);
}

void EntityStats::DoDisplacementEffect(float /*durationTime*/, engine::Vector3 dir, float displacementStrength) {
  engine::Log("Koncking back");
  if (!isInterruptable || !entityMovement) return;
  // Must come before the impulse: TimedInterrupt zeroes the velocity of a moving body and would
  // wipe out a push given earlier.
  entityMovement->TimedInterrupt(1.0f);
  // The direction is normalized so that only displacementStrength sets the force: (3, 0, 4) at
  // strength 10 gives (6, 0, 8).
  physics::AddImpulse(entityMovement->rb, engine::math::Normalized(dir) * displacementStrength);
}

void EntityStats::DoStunEffect(float durationTime) {
  // A stun during a stun is ignored, neither extending it nor scheduling a second Normalize that
  // could cut a later stun short.
  if (!isInterruptable || isStunned) return;
  Invoke("Normalize", durationTime);
  if (entityMovement) entityMovement->SetInterrupt(true);
  isStunned = true;
  // SetInterrupt halts the body only if the mover was in its Moving state, so leftover velocity is
  // dealt with here for the other states.
  if (entityMovement) physics::StopBody(entityMovement->rb);
}

void EntityStats::DoAirLaunch(engine::GameObject* thrower) {
  if (!isInterruptable || !entityAirThrowability) return;
  entityAirThrowability->LaunchMe(thrower);
  // A launched fighter cannot keep its guard, so the blocking flag and the shield volume are
  // dropped together.
  isBlocking = false;
  if (auto* shieldVolume = HookOf<FighterShield>(scc)) shieldVolume->TurnOffShield();
}

void EntityStats::DoHealthCorrosion(int healthDmgTotal) {
  // A new corrosion replaces the running one, and the points still owed by the old one are lost.
  // Health and shield have separate handles, so both kinds can run side by side.
  if (healthCorrosion_.get()) StopCoroutine(healthCorrosion_);
  healthCorrosion_ = StartCoroutine(Corrosion(healthDmgTotal, true));
}

void EntityStats::DoShieldCorrosion(int shieldDmgTotal) {
  if (shieldCorrosion_.get()) StopCoroutine(shieldCorrosion_);
  shieldCorrosion_ = StartCoroutine(Corrosion(shieldDmgTotal, false));
}

engine::Routine EntityStats::Corrosion(int loops, bool isHealth) {
  for (int i = 0; i < loops; ++i) {
    if (isHealth) {
      health -= 1;
      if (auto* visuals = HookOf<FighterHitVisuals>(ef)) visuals->DoOnHitHealthVisual();
    } else if (shield > 0) {
      // Corrosion eats what is left of the shield and stops at none: it never runs the
      // shield into a debt that nothing pays back.
      shield -= 1;
      if (auto* visuals = HookOf<FighterHitVisuals>(ef)) visuals->DoOnHitShieldVisual();
    }
    engine::Log("Doing Dmg!");
    co_await engine::WaitForSeconds(0.4f);
  }
}

// Changes the holder's side only. The held fighter needs GetGrabbed, and LinkGrab ties the two
// together so that either can notice when the other is gone.
void EntityStats::Grab() {
  isGrabbing = true;
  if (entityMovement && entityMovement->entityBase) {
    entityMovement->entityBase->PlayState("Grab_Still");
    animation::SetBool(entityMovement->entityBase, "IsGrabbing", true);
  }
  if (entityMovement) entityMovement->SetInterrupt(true);
}

void EntityStats::GetGrabbed() {
  isGrabbed = true;
  EntityBase* base = AnimationOf(*this);
  if (base) base->PlayState("Grabbed");
  if (auto* shieldVolume = HookOf<FighterShield>(scc)) shieldVolume->TurnOffShield();
  isBlocking = false;
  if (base) animation::SetBool(base, "Grabbed", true);
}

void EntityStats::ReleaseHold() {
  isGrabbing = false;
  animation::SetBool(AnimationOf(*this), "IsGrabbing", false);
}

void EntityStats::FreeFromHold() {
  isGrabbed = false;
  animation::SetBool(AnimationOf(*this), "Grabbed", false);
}

// Both sides store the link, because each fighter's own Update checks only its own copy. Assigning
// a fresh GrabLink also discards the throw timing of an earlier grab.
void EntityStats::LinkGrab(EntityStats& holder, EntityStats& held) {
  holder.grab_ = GrabLink{&held, true};
  held.grab_ = GrabLink{&holder, true};
}

// Ends a grab whose other half has died, been disabled or let go, so that no fighter stays stuck
// in a hold. The linked flag is separate from the partner pointer, so a missing partner can be
// told apart from no grab at all.
void EntityStats::ReleaseAbandonedGrab() {
  GrabLink& grab = grab_.get();
  if (!grab.linked) return;
  EntityStats* partner = grab.partner.get();
  const bool present = partner && partner->isActiveAndEnabled() && partner->isAlive;
  // The holder lets go as soon as its partner is gone or no longer marked as grabbed.
  if (isGrabbing && !(present && partner->isGrabbed)) ReleaseHold();
  if (isGrabbed) {
    // The throw clears the holder's flag as it starts; its line volume frees us when it lands.
    EntityBase* partnerBase = present ? AnimationOf(*partner) : nullptr;
    // A present partner that no longer grabs may be in the middle of a throw, which is the one
    // case where the held fighter waits.
    const bool holding = present && partner->isGrabbing;
    if (holding || !present)
      grab.throwStartedAt = -1.f;
    else if (grab.throwStartedAt < 0.f)
      grab.throwStartedAt = engine::Time::time;
    // If the holder's flag is first seen cleared at time 10, the fighter stays held while the
    // holder plays "LineCast" and less than kThrowLandingTime has passed since 10. Failing either
    // condition frees it in the same update.
    const bool throwing = !holding && present && partnerBase && partnerBase->GetIsInState("LineCast") &&
                          engine::Time::time - grab.throwStartedAt < kThrowLandingTime;
    if (!holding && !throwing) FreeFromHold();
  }
  // Dropped only when this fighter is on neither side of a grab, which makes later updates return
  // early.
  if (!isGrabbing && !isGrabbed) grab_ = GrabLink{};
}

// Clears only the stun flag. The mover leaves UnderEffect separately, for instance through
// StateCheck once the animator is back in "SimpleLocomotion".
void EntityStats::Normalize() { isStunned = false; }

void EntityStats::DoImmunity(float iT) { StartCoroutine(doImmunityCoroutine(iT)); }

// Hands back the routine without starting it, so a caller such as EntityAirThrowability can start
// it and keep the handle.
engine::Routine EntityStats::doImmunityCoroutine(float immunityTime) { return Immunity(this, immunityTime); }

engine::Routine EntityStats::Immunity(engine::Ptr<EntityStats> subject, float immunityTime) {
  if (!subject) co_return;
  subject->isImmune = true;
  // Counts real time, so slow motion or a pause does not stretch the immunity.
  co_await engine::WaitForSecondsRealtime(immunityTime);
  // Checked again because another component may be running the routine, and the subject can
  // disappear during the wait.
  if (subject) subject->isImmune = false;
}

// Records the hit in lastAbilityHit, from which DoOnDeath later takes the throw strength.
AbilitySO& EntityStats::MakeHitCopy(const AbilitySO& ability) { return lastAbilityHit.FillCopy(ability); }

void EntityStats::Bind() {
  engine::RegisterType<EntityStats, engine::Component>("EntityStats")
      .Field("entityData", &EntityStats::entityData)
      .Field("health", &EntityStats::health)  // points, may go below 0
      .Field("shield", &EntityStats::shield)  // points, may go below 0
      .Field("entityMovement", &EntityStats::entityMovement)
      .Field("entityAirThrowability", &EntityStats::entityAirThrowability)
      .Field("actionManager", &EntityStats::actionManager)
      .Field("modHealth", &EntityStats::modHealth)  // points >= 0
      .Field("modShield", &EntityStats::modShield)  // points >= 0
      .Field("isAlive", &EntityStats::isAlive)
      .Field("isStunned", &EntityStats::isStunned)
      .Field("isImmune", &EntityStats::isImmune)
      .Field("detachableHandler", &EntityStats::detachableHandler)
      .Field("hitterDir", &EntityStats::hitterDir)
      .Field("ef", &EntityStats::ef)
      .Field("isInterruptable", &EntityStats::isInterruptable)
      .Field("isGrabbable", &EntityStats::isGrabbable)
      .Field("isBlocking", &EntityStats::isBlocking)
      .Field("scc", &EntityStats::scc)
      .Field("isGrabbing", &EntityStats::isGrabbing)
      .Field("isGrabbed", &EntityStats::isGrabbed)
      .Method("Normalize", &EntityStats::Normalize)
      .Method("DeathCheck", &EntityStats::DeathCheck)
      .Method("DoImmunity", &EntityStats::DoImmunity)
      .Method("DoHealthCorrosion", &EntityStats::DoHealthCorrosion)
      .Method("DoShieldCorrosion", &EntityStats::DoShieldCorrosion)
      .Method("DoStunEffect", &EntityStats::DoStunEffect)
      .Method<engine::GameObject>("DoAirLaunch", &EntityStats::DoAirLaunch);
}

}  // namespace game
