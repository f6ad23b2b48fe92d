// Enemy movers: walk the enemy to its target over the navigation mesh, stop
// short of it and face it; under an effect the agent lets go and physics moves
// the body. The flee variant backs away from a target that comes close.
#pragma once

#include "core/EntityMovement.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"

namespace game {

class AIBasicMovement : public EntityMovement {
 public:
  static void Bind();

  engine::Ptr<engine::NavMeshAgent> agent;
  engine::Ptr<engine::Transform> myTarget;
  /// Closer than this the enemy stands; also the agent's stopping distance.
  float stopDistance = 1.0f;
  /// Degrees per second.
  float angularVelocity = 200.f;

  /// Every enemy walks at this speed, whatever its data says.
  static constexpr float kEnemySpeed = 3.0f;

  void DoOnStart() override;
  void SetInterrupt(bool isInterrupted) override;
  void MoveEntity() override;
  void RotateEntity() override;
  void TimedInterrupt(float duration) override;
  virtual void MoveAI();

  void Update() override;

 protected:
  void SetAgentEnabled(bool on);
  /// Puts an agent that has left the mesh back on it: at the enemy's position,
  /// or, when the body was knocked too far from any mesh point, where it last stood on the mesh.
  void ReturnToNavMesh();

 private:
  engine::Vector3 lastOnMesh_{0.f};
  bool hasBeenOnMesh_ = false;
};

class AIFleeMovement : public AIBasicMovement {
 public:
  static void Bind();

  /// A target closer than this is fled from.
  float aiDistanceFlee = 5.0f;

  void MoveAI() override;
};

}  // namespace game
