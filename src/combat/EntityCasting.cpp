/*
 * Carries out a cast and the projectile throws that follow from it. Cast refuses or redirects the
 * request if a hold is involved, then halts the fighter, closes old attack windows, plays the
 * animation and arms one volume from castColliders. The ability and augment are also stored on the
 * component, because SpawnOrb reads them later when a throw method is called. Missing parts are
 * tolerated: each is skipped or logged, and the rest of the cast goes on.
 */
#include "combat/EntityCasting.h"

#include <string>

#include "combat/AnimatorCastColliderHelp.h"
#include "combat/CastCollider.h"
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

// The results index castColliders, so they must stay within 0 to kSlotCount - 1, here 0 to 13. The
// switch has no default, which lets compiler warnings point out a cast type that was not given a
// slot.
int EntityCasting::SlotFor(CastType castType) {
  switch (castType) {
    case CastType::block:
      return 0;
    case CastType::frontalBox:
      return 1;
    case CastType::frontalLine:
      return 2;
    case CastType::frontalLine_Long:
      return 3;
    case CastType::frontalCone:
      return 4;
    case CastType::groundBox:
      return 5;
    case CastType::timedGroundBox:
      return 6;
    case CastType::groundBox_Large:
      return 7;
    case CastType::frontalLine_Medium:
      return 8;
    case CastType::frontalBox_Small:
      return 9;
    case CastType::parry:
      return 10;
    case CastType::frontalBox_Spear:
      return 11;
    case CastType::frontalBox_Wide:
      return 12;
    case CastType::grab:
      return 13;
    case CastType::ranged:
      return -1;
  }
  return -1;
}

// Looks the component up on first use, on entityCaster if set and otherwise on this object. The
// result can be null, and a failed lookup is tried again on the next call.
EntityMovement* EntityCasting::Movement() {
  if (!myEntityMovement) {
    engine::GameObject* owner = entityCaster ? entityCaster.get() : gameObject();
    myEntityMovement = owner->GetComponent<EntityMovement>();
  }
  return myEntityMovement;
}

// Null can mean an index out of range or an empty entry, so callers test the result.
CastCollider* EntityCasting::Slot(int index) const {
  if (index < 0 || size_t(index) >= castColliders.size()) return nullptr;
  return castColliders[size_t(index)];
}

void EntityCasting::Start() {
  Movement();
  objectPooler = ObjectPooler::Instance;
  animatorCastColliderHelp = GetComponentInChildren<AnimatorCastColliderHelp>(true);
  entityStats = GetComponent<EntityStats>();
  playerEM = PtrOfHook<PlayerTargetManager>(GetComponent<FighterAim>());
  // The block volume sets itself up on its first activation, then hides again.
  if (CastCollider* block = Slot(0)) block->gameObject()->SetActive(true);
}

void EntityCasting::Cast(CastType castType, AbilitySO* ability, AugmentSO* augment) {
  if (!entityStats) entityStats = GetComponent<EntityStats>();
  // A refused cast leaves the stored ability, the animation and the event untouched.
  if (!ability || (entityStats && entityStats->isGrabbed)) return;
  EntityMovement* movement = Movement();
  // Without a base the animations are skipped, but the volume is still armed.
  EntityBase* base = movement ? static_cast<EntityBase*>(movement->entityBase) : nullptr;

  if (entityStats && entityStats->isGrabbing) {
    // The throw arms slot 2 with lineCastAbility and returns early: m_castType and myAbilitySO
    // keep their earlier values and onCast is not raised. Any other ability just lets go and
    // continues as a normal cast.
    if (ability->AirThrows) {
      // Holding someone turns a launching ability into the throw.
      if (base) base->PlayState("LineCast");
      if (CastCollider* line = Slot(2); line && lineCastAbility)
        line->AssignAbility(lineCastAbility->casterRecoverTime, this, lineCastAbility, augment, 0);
      else
        engine::Log("Fighter '" + name() + "' cannot throw: no line cast volume or ability");
      entityStats->ReleaseHold();
      return;
    }
    entityStats->ReleaseHold();
  }

  if (base) base->SetMovementAmount(0.f);
  if (movement) {
    physics::StopBody(movement->rb);
    movement->entityMovementState = EntityMovement::MovementState::UnderEffect;
  }
  if (!animatorCastColliderHelp) animatorCastColliderHelp = GetComponentInChildren<AnimatorCastColliderHelp>(true);
  // Has to come before arming: a window left open by an interrupted clip could otherwise hit with
  // the new ability before its own clip opens it.
  if (animatorCastColliderHelp) animatorCastColliderHelp->CloseAll();

  // Neutral abilities do not turn the fighter towards an enemy. They end holds and grant their
  // immunity at cast time, without needing a hit.
  if (ability->neutral) {
    if (entityStats) {
      entityStats->ReleaseHold();
      entityStats->FreeFromHold();
      if (ability->givesIlvunerability) StartCoroutine(entityStats->doImmunityCoroutine(ability->ilvunerabilityTime));
    }
  } else {
    FaceEnemy();
  }

  // Stored before the animation starts, since its events may throw projectiles that read both
  // values.
  myAbilitySO = ability;
  myAugment = augment;

  if (base) {
    // Two names are reserved for the melee calls; any other name is played directly as an
    // animation state.
    if (ability->animStateName == "DefaultMelee")
      base->PlayLightMeleeAttack();
    else if (ability->animStateName == "UpperCut")
      base->PlayHeavyMeleeAttack();
    else
      base->PlayState(ability->animStateName);
  }
  if (movement) movement->TimedInterrupt(ability->casterRecoverTime);
  m_castType = castType;

  const int slot = SlotFor(castType);
  // Ranged casts get -1 and arm nothing here; SpawnOrb arms each projectile instead.
  if (slot >= 0) {
    if (CastCollider* volume = Slot(slot))
      volume->AssignAbility(ability->casterRecoverTime, this, ability, augment, 0);
    else
      engine::Log("Fighter '" + name() + "' has no hit volume in slot " + std::to_string(slot));
    if (castType == CastType::parry) combatState = CombatStates::Parrying;
  }
  // Raised last, so listeners see the new ability, cast type and combat state.
  if (onCast) onCast->Raise(gameObject());
}

// Changes what later projectiles carry; volumes that are already armed keep their ability.
void EntityCasting::AssignMyAbility(AbilitySO* ability, AugmentSO* augment) {
  myAbilitySO = ability;
  myAugment = augment;
}

// Does nothing for a fighter without an aim component.
void EntityCasting::FaceEnemy() {
  if (auto* aim = HookOf<FighterAim>(playerEM)) aim->FaceTargetEnemy();
}

void EntityCasting::DoRangedAttack_One() { SpawnOrb(0); }

// A number of 3 throws from points 0, 1 and 2, while zero or less throws nothing. Points past the
// end of the list are logged by SpawnOrb and skipped.
void EntityCasting::DoRangedNumber(int number) {
  for (int i = 0; i < number; ++i) SpawnOrb(size_t(i));
}

void EntityCasting::SpawnOrb(size_t spawnPoint) {
  if (!objectPooler) objectPooler = ObjectPooler::Instance;
  engine::Transform* point = spawnPoint < orbSpawnPoses.size() ? orbSpawnPoses[spawnPoint].get() : nullptr;
  if (!objectPooler || !rangedCollID || !rangedCollID->Prefab || !point || !myAbilitySO) {
    engine::Log("Fighter '" + name() + "' cannot throw projectile " + std::to_string(spawnPoint) +
                ": missing pool, projectile template, spawn point or ability");
    return;
  }
  engine::GameObject* orb =
      objectPooler->SpawnFromPool(rangedCollID->Prefab, point->position(), engine::math::identity);
  if (!orb) return;
  spawnedOrbPrefab = orb;
  orb->transform()->SetPosition(point->position());
  // The direction comes from the spawn point, as the projectile itself is spawned unrotated. Being
  // an impulse, its effect depends on mass: a force of 10 on a mass of 2 adds a speed of 5.
  physics::AddImpulse(orb->GetComponent<engine::Rigidbody>(), point->forward() * orbThrowForce);
  if (auto* volume = orb->GetComponent<CastCollider>()) {
    // Projectiles receive the ability's hit count, where Cast passes 0. The caster is set once
    // more afterwards because AssignAbility is virtual and an override might not store it.
    volume->AssignAbility(myAbilitySO->casterRecoverTime, this, myAbilitySO, myAugment, myAbilitySO->hits);
    volume->myCaster = this;
  }
}

// The enum and the member list are repeated in RegisterCombatTypes; keep both in step.
void EntityCasting::Bind() {
  engine::RegisterEnum<CombatStates>({{"Idle", 0}, {"Attacking", 1}, {"Parrying", 2}});
  engine::RegisterType<EntityCasting, engine::Component>("EntityCasting")
      .Field("entityCaster", &EntityCasting::entityCaster)
      .Field("myEntityMovement", &EntityCasting::myEntityMovement)
      .Field("objectPooler", &EntityCasting::objectPooler)
      .Field("rangedCollID", &EntityCasting::rangedCollID)
      .Field("spawnedOrbPrefab", &EntityCasting::spawnedOrbPrefab)
      .Field("orbSpawnPoses", &EntityCasting::orbSpawnPoses)
      .Field("orbThrowForce", &EntityCasting::orbThrowForce)  // impulse >= 0 along each spawn point's forward axis
      .Field("castColliders", &EntityCasting::castColliders)
      .Field("myAbilitySO", &EntityCasting::myAbilitySO)
      .Field("myAugment", &EntityCasting::myAugment)
      .Field("playerEM", &EntityCasting::playerEM)
      .Field("animatorCastColliderHelp", &EntityCasting::animatorCastColliderHelp)
      .Field("entityStats", &EntityCasting::entityStats)
      .Field("onCast", &EntityCasting::onCast)
      .Field("lineCastAbility", &EntityCasting::lineCastAbility)
      .Field("m_castType", &EntityCasting::m_castType)
      .Field("combatState", &EntityCasting::combatState)
      .Method("DoRangedAttack_One", &EntityCasting::DoRangedAttack_One)
      .Method("DoRangedNumber", &EntityCasting::DoRangedNumber)
      .Method("FaceEnemy", &EntityCasting::FaceEnemy);
}

}  // namespace game
