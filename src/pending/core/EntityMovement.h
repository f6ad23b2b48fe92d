// Stand-in mover base with the interruption rules fighters rely on.
#pragma once

#include "core/AbilityData.h"
#include "core/EntityBase.h"
#include "platform/core/Component.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

namespace game {

class EntityStats;

// Holds a mover's state and switches its body between kinematic (standing or halted) and dynamic
// (pushed by an effect). SetInterrupt is open-ended, TimedInterrupt runs for a set time, and
// doinginter lets the timed one win when both apply.
class EntityMovement : public engine::Component {
 public:
  enum class MovementState { Idle = 0, Moving = 1, UnderEffect = 2 };

  EntityDataSO* entityData = nullptr;
  engine::Ptr<engine::Rigidbody> rb;
  float moveSpeed = 3.0f;
  engine::Ptr<EntityBase> entityBase;
  bool doinginter = false;
  engine::Ptr<EntityStats> es;
  MovementState entityMovementState = MovementState::Idle;
  engine::Vector3 direction{0};

  void Start() override { DoOnStart(); }

  virtual void DoOnStart() {
    // Assigned entity data overrides the moveSpeed set on the component.
    if (entityData) moveSpeed = entityData->entityMoveSpeed;
    if (!rb) rb = GetComponent<engine::Rigidbody>();
    if (!entityBase) entityBase = GetComponent<EntityBase>();
  }
  virtual void SetInterrupt(bool isInterrupted) {
    if (entityMovementState == MovementState::Moving) Halt();
    if (isInterrupted) {
      entityMovementState = MovementState::UnderEffect;
      // A kinematic body ignores forces and velocities, so it must be dynamic for an effect to
      // push it. SetKinematic also zeroes the motion, so apply a push after this call.
      if (rb) rb->SetKinematic(false);
    } else {
      entityMovementState = MovementState::Idle;
      if (rb) rb->SetKinematic(true);
    }
    // A timed interrupt still running overrides a release: SetInterrupt(false) then ends in
    // UnderEffect with a dynamic body.
    if (doinginter) {
      entityMovementState = MovementState::UnderEffect;
      if (rb) rb->SetKinematic(false);
    }
  }
  virtual void MoveEntity() {}
  virtual void RotateEntity() {}
  virtual void TimedInterrupt(float duration) {
    // An effect already in force is neither restarted nor extended by a second call.
    if (entityMovementState == MovementState::UnderEffect) return;
    if (entityMovementState == MovementState::Moving) Halt();
    StartCoroutine(InterruptDuration(duration));
  }
  virtual engine::Routine InterruptDuration(float duration) {
    float elapsed = 0;
    while (elapsed < duration) {
      // Flag and state are written again each frame, so a change made elsewhere does not outlast
      // the interrupt. With a duration of 0.05 and frames of 0.02, elapsed reaches 0.06 after
      // three passes and the loop ends.
      doinginter = true;
      elapsed += engine::Time::deltaTime;
      entityMovementState = MovementState::UnderEffect;
      co_await engine::NextFrame();
    }
    entityMovementState = MovementState::Idle;
    doinginter = false;
    co_await engine::NextFrame();
  }
  // Once the animator is back in locomotion, both combos restart and a leftover open-ended effect
  // is cleared; a timed one is left to its coroutine.
  void StateCheck() {
    if (!entityBase || !entityBase->GetIsInState("SimpleLocomotion")) return;
    entityBase->LcomboIndex = entityBase->HcomboIndex = 0;
    if (entityMovementState == MovementState::UnderEffect && !doinginter) entityMovementState = MovementState::Idle;
  }

 private:
  void Halt() {
    if (!rb) return;
    rb->SetKinematic(true);
  }
};

}  // namespace game
