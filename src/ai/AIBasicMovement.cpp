/*
 * Moves an enemy by sharing its body between the navigation agent and physics. Each Update with a
 * target either hands the body to physics while an effect lasts, or puts the agent back on the
 * mesh, enables it and lets MoveEntity steer through the virtual MoveAI. Interrupts switch the
 * agent off at once, and Update switches it on again when the effect is over. The flee mover
 * replaces only the steering step.
 */
#include "ai/AIBasicMovement.h"

#include "core/EntityStats.h"
#include "core/GameStateManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/reflect/Field.h"

namespace game {

using engine::Vector3;

void AIBasicMovement::DoOnStart() {
  EntityMovement::DoOnStart();
  // Set after the base start so that it overrides any speed chosen there, and before the agent
  // copies it.
  moveSpeed = kEnemySpeed;
  es = GetComponent<EntityStats>();
  agent = GetComponent<engine::NavMeshAgent>();
  if (agent) {
    agent->stoppingDistance = stopDistance;
    agent->speed = moveSpeed;
    agent->angularSpeed = angularVelocity;
  }
}

void AIBasicMovement::SetAgentEnabled(bool on) {
  if (agent) agent->SetEnabled(on);
}

void AIBasicMovement::SetInterrupt(bool isInterrupted) {
  EntityMovement::SetInterrupt(isInterrupted);
  SetAgentEnabled(!isInterrupted);
}

void AIBasicMovement::TimedInterrupt(float duration) {
  SetAgentEnabled(false);
  EntityMovement::TimedInterrupt(duration);
}

void AIBasicMovement::RotateEntity() {
  if (!myTarget || (es && es->InGrab())) return;
  Vector3 toTarget = myTarget->position() - transform()->position();
  // Dropping the height keeps the enemy upright. A target straight above or below leaves a zero
  // vector, which has no direction to look in, so the rotation stays.
  toTarget.y = 0.f;
  if (engine::math::SqrMagnitude(toTarget) > 0.f) transform()->SetRotation(engine::math::LookRotation(toTarget));
}

void AIBasicMovement::MoveEntity() {
  MoveAI();
  // Reports speed as a share of full speed: 1.5 over 3.0 gives 0.5.
  if (entityBase && agent) entityBase->SetMovementAmount(engine::math::Magnitude(agent->velocity()) / moveSpeed);
}

void AIBasicMovement::MoveAI() {
  if (entityMovementState == MovementState::UnderEffect || !myTarget) return;
  if (es && es->InGrab()) return;
  if (engine::math::Distance(transform()->position(), myTarget->position()) < stopDistance) {
    entityMovementState = MovementState::Idle;
    return;
  }
  entityMovementState = MovementState::Moving;
  if (agent) agent->SetDestination(myTarget->position());
}

void AIFleeMovement::MoveAI() {
  if (!GameStateManager::IsPlaying() || !myTarget) return;
  const Vector3 here = transform()->position();
  const Vector3 there = myTarget->position();
  if (engine::math::Distance(here, there) >= aiDistanceFlee) return;
  // Aims at the target's mirror image: an enemy at x = 2 with its target at x = 0 heads for x = 4.
  if (agent) agent->SetDestination(here + (here - there));
}

void AIBasicMovement::Update() {
  StateCheck();
  if (!myTarget) return;
  direction = transform()->forward();
  if (entityMovementState == MovementState::UnderEffect) {
    StateCheck();
    // The agent lets go before the body turns non-kinematic, so the two do not both drive it.
    SetAgentEnabled(false);
    SetBodyKinematic(false);
    return;
  }
  ReturnToNavMesh();
  SetAgentEnabled(true);
  if (agent && agent->isOnNavMesh()) {
    // Recorded only while on the mesh, which gives ReturnToNavMesh a known good fallback.
    lastOnMesh_ = transform()->position();
    hasBeenOnMesh_ = true;
  }
  MoveEntity();
}

void AIBasicMovement::ReturnToNavMesh() {
  if (!agent || agent->isOnNavMesh()) return;
  if (agent->Warp(transform()->position())) return;
  // Without any recorded spot the agent stays off the mesh, and the next Update tries again.
  if (hasBeenOnMesh_) agent->Warp(lastOnMesh_);
}

void AIBasicMovement::Bind() {
  engine::RegisterType<AIBasicMovement, EntityMovement>("AIBasicMovement")
      .Field("agent", &AIBasicMovement::agent)
      .Field("myTarget", &AIBasicMovement::myTarget)
      .Field("stopDistance", &AIBasicMovement::stopDistance)         // metres >= 0
      .Field("angularVelocity", &AIBasicMovement::angularVelocity);  // degrees per second > 0
}

void AIFleeMovement::Bind() {
  engine::RegisterType<AIFleeMovement, AIBasicMovement>("AIFleeMovement")
      .Field("aiDistanceFlee", &AIFleeMovement::aiDistanceFlee);  // metres >= 0
}

}  // namespace game
