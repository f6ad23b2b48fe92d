// EntityMovement: the base of every fighter's mover. It owns the movement state
// and the interruption through which attacks, hits, stuns and knock-backs take
// the physics body away from the mover for a while.
#pragma once

#include "core/EntityBase.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/physics/Rigidbody.h"

namespace game {

class EntityDataSO;
class EntityStats;

class EntityMovement : public engine::Component {
 public:
  static void Bind();

  enum class MovementState { Idle = 0, Moving = 1, UnderEffect = 2 };

  EntityMovement() = default;
  EntityMovement(const EntityMovement&) = default;
  /// Only the movers (player, enemies) are placed on fighters.
  ~EntityMovement() override = 0;

  EntityDataSO* entityData = nullptr;
  engine::Ptr<engine::Rigidbody> rb;
  float moveSpeed = 3.0f;
  engine::Ptr<EntityBase> entityBase;
  /// True while a timed interruption runs.
  bool doinginter = false;
  engine::Ptr<EntityStats> es;
  MovementState entityMovementState = MovementState::Idle;
  engine::Vector3 direction{0, 0, 0};

  // Virtual operations, in this order for every mover.
  virtual void DoOnStart();
  virtual void SetInterrupt(bool isInterrupted);
  virtual void MoveEntity() {}
  virtual void RotateEntity() {}
  virtual void TimedInterrupt(float duration);
  virtual engine::Routine InterruptDuration(float duration);

  /// Back in "SimpleLocomotion": the chains restart and an effect without a timer ends.
  void StateCheck();

  void Start() override;
  void OnDisable() override;

 protected:
  /// Stops the body and hands it to code (kinematic).
  void HaltBody();
  void SetBodyKinematic(bool kinematic);
};

}  // namespace game
