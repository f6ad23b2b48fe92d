#include "core/EntityMovement.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

// The physics service and the fighter data are built beside this file; until they are
// part of the build the mover keeps its movement state without a body or base values.
#if __has_include("platform/physics/Rigidbody.h")
#include "platform/physics/Rigidbody.h"
#define BRAWLER_HAS_RIGIDBODY 1
#endif
#if __has_include("core/AbilityData.h")
#include "core/AbilityData.h"
#define BRAWLER_HAS_ENTITY_DATA 1
#endif

namespace game {

EntityMovement::~EntityMovement() = default;

void EntityMovement::Awake() { DoOnStart(); }

void EntityMovement::OnDisable() {
  // Deactivating the object ends InterruptDuration before it clears the flag; a pooled
  // fighter would otherwise come back stuck under an effect nothing can end.
  if (doinginter && !gameObject()->activeInHierarchy()) {
    doinginter = false;
    entityMovementState = MovementState::Idle;
  }
}

void EntityMovement::DoOnStart() {
#ifdef BRAWLER_HAS_ENTITY_DATA
  if (entityData) moveSpeed = entityData->entityMoveSpeed;
#endif
#ifdef BRAWLER_HAS_RIGIDBODY
  if (!rb) rb = GetComponent<engine::Rigidbody>();
#endif
  if (!entityBase) entityBase = GetComponent<EntityBase>();
}

void EntityMovement::HaltBody() {
#ifdef BRAWLER_HAS_RIGIDBODY
  if (!rb) return;
  rb->SetVelocity(engine::Vector3(0));
  rb->SetAngularVelocity(engine::Vector3(0));
  rb->SetKinematic(true);
#endif
}

void EntityMovement::SetBodyKinematic(bool kinematic) {
#ifdef BRAWLER_HAS_RIGIDBODY
  if (rb) rb->SetKinematic(kinematic);
#else
  (void)kinematic;
#endif
}

void EntityMovement::SetInterrupt(bool isInterrupted) {
  if (entityMovementState == MovementState::Moving) HaltBody();
  if (isInterrupted) {
    entityMovementState = MovementState::UnderEffect;
    SetBodyKinematic(false);
  } else {
    entityMovementState = MovementState::Idle;
    SetBodyKinematic(true);
  }
  // A running timed interruption outlasts any direct release.
  if (doinginter) {
    entityMovementState = MovementState::UnderEffect;
    SetBodyKinematic(false);
  }
}

void EntityMovement::TimedInterrupt(float duration) {
  // Never extends or restarts an interruption, nor overrides a state set directly.
  if (entityMovementState == MovementState::UnderEffect) return;
  if (entityMovementState == MovementState::Moving) HaltBody();
  StartCoroutine(InterruptDuration(duration));
}

engine::Routine EntityMovement::InterruptDuration(float duration) {
  float elapsed = 0;
  while (elapsed < duration) {
    doinginter = true;
    elapsed += engine::Time::deltaTime;
    entityMovementState = MovementState::UnderEffect;
    co_await engine::NextFrame();
  }
  entityMovementState = MovementState::Idle;
  doinginter = false;
  co_await engine::NextFrame();
}

void EntityMovement::StateCheck() {
  if (!entityBase || !entityBase->GetIsInState("SimpleLocomotion")) return;
  entityBase->LcomboIndex = 0;
  entityBase->HcomboIndex = 0;
  if (entityMovementState == MovementState::UnderEffect && !doinginter) entityMovementState = MovementState::Idle;
}

}  // namespace game
