/*
 * Publishes the animation facade and the mover to the reflection system, so data can set their
 * fields and call their methods by string. It has no state of its own and touches no live fighter;
 * it only records names beside member pointers. The strings are what data refers to, so renaming
 * one breaks that data even though the code still compiles.
 */
#include "core/AnimCoreTypes.h"

#include "core/AbilityData.h"
#include "core/EntityBase.h"
#include "core/EntityMovement.h"
#include "platform/reflect/Field.h"

namespace game {

void RegisterAnimCoreTypes() {
  using engine::Component;
  using engine::RegisterType;
  // The ID fields come first, then the two combo cooldown timers, then the playback methods. A new
  // animation call stays out of data's reach by name here until it gets its own Method line.
  RegisterType<EntityBase, Component>("EntityBase")
      .Field("movementAmountID", &EntityBase::movementAmountID)
      .Field("inAirBoolID", &EntityBase::inAirBoolID)
      .Field("hitIndexId", &EntityBase::hitIndexId)
      .Field("deathIndexID", &EntityBase::deathIndexID)
      .Field("inAirStateID", &EntityBase::inAirStateID)
      .Field("keepInAirStateID", &EntityBase::keepInAirStateID)
      .Field("onHitStateID", &EntityBase::onHitStateID)
      .Field("onDeathStateID", &EntityBase::onDeathStateID)
      .Field("defaultMeleeStateID", &EntityBase::defaultMeleeStateID)
      .Field("blockStateID", &EntityBase::blockStateID)
      .Field("blockReactID", &EntityBase::blockReactID)
      .Field("LcomboCDtimer", &EntityBase::LcomboCDtimer)
      .Field("HcomboCDtimer", &EntityBase::HcomboCDtimer)
      .Method("SetMovementAmount", &EntityBase::SetMovementAmount)
      .Method("PlayBlockAnim", &EntityBase::PlayBlockAnim)
      .Method("PlayBlockReactAnim", &EntityBase::PlayBlockReactAnim)
      .Method("PlayLaunchAirAnim", &EntityBase::PlayLaunchAirAnim)
      .Method("PlayKeepInAirAnim", &EntityBase::PlayKeepInAirAnim)
      .Method("PlayGrabHitAnim", &EntityBase::PlayGrabHitAnim)
      .Method("PlayOnHitAnim", &EntityBase::PlayOnHitAnim)
      .Method("PlayOnDeathAnim", &EntityBase::PlayOnDeathAnim)
      .Method("PlayState", &EntityBase::PlayState)
      .Method("PlayLightMeleeAttack", &EntityBase::PlayLightMeleeAttack)
      .Method("PlayHeavyMeleeAttack", &EntityBase::PlayHeavyMeleeAttack);
  // StateCheck and TimedInterrupt are exposed beside the plain move and rotate calls.
  RegisterType<EntityMovement, Component>("EntityMovement")
      .Field("entityData", &EntityMovement::entityData)
      .Field("moveSpeed", &EntityMovement::moveSpeed)
      .Method("MoveEntity", &EntityMovement::MoveEntity)
      .Method("RotateEntity", &EntityMovement::RotateEntity)
      .Method("TimedInterrupt", &EntityMovement::TimedInterrupt)
      .Method("StateCheck", &EntityMovement::StateCheck);
}

}  // namespace game
