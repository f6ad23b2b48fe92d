#include "core/EntityMovement.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

// The fighter data is built beside this file; until it is part of the build the
// mover keeps its default speed.
#if __has_include("core/AbilityData.h")
#include "core/AbilityData.h"
#include "platform/reflect/Field.h"
#define BRAWLER_HAS_ENTITY_DATA 1
#endif

namespace game {

EntityMovement::~EntityMovement() = default;

// Start, not Awake: fighter templates keep their movers disabled until the role is chosen.
void EntityMovement::Start() { DoOnStart(); }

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
  if (!rb) rb = GetComponent<engine::Rigidbody>();
  if (!entityBase) entityBase = GetComponent<EntityBase>();
}

void EntityMovement::HaltBody() {
  if (!rb) return;
  rb->SetVelocity(engine::Vector3(0));
  rb->SetAngularVelocity(engine::Vector3(0));
  rb->SetKinematic(true);
}

void EntityMovement::SetBodyKinematic(bool kinematic) {
  if (rb) rb->SetKinematic(kinematic);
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
  entityBase->lightChain.index = 0;
  entityBase->heavyChain.index = 0;
  if (entityMovementState == MovementState::UnderEffect && !doinginter) entityMovementState = MovementState::Idle;
}

void EntityMovement::Bind() {
  engine::RegisterType<EntityMovement, engine::Component>("EntityMovement")
      .Field("entityData", &EntityMovement::entityData)
      .Field("moveSpeed", &EntityMovement::moveSpeed)  // m/s >= 0
      .Method("MoveEntity", &EntityMovement::MoveEntity)
      .Method("RotateEntity", &EntityMovement::RotateEntity)
      .Method("TimedInterrupt", &EntityMovement::TimedInterrupt)
      .Method("StateCheck", &EntityMovement::StateCheck);
}

}  // namespace game
