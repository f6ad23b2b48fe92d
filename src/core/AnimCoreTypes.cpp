#include "core/AnimCoreTypes.h"

#include "core/EntityBase.h"
#include "core/EntityMovement.h"

namespace game {

void RegisterAnimCoreTypes() {
  using engine::Component;
  using engine::RegisterType;
  RegisterType<EntityBase, Component>("EntityBase")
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
  RegisterType<EntityMovement, Component>("EntityMovement")
      .Method("MoveEntity", &EntityMovement::MoveEntity)
      .Method("RotateEntity", &EntityMovement::RotateEntity)
      .Method("TimedInterrupt", &EntityMovement::TimedInterrupt)
      .Method("StateCheck", &EntityMovement::StateCheck);
}

}  // namespace game
