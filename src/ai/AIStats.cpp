#include "ai/AIStats.h"

#include "core/EntityMovement.h"
#include "core/GameEvent.h"
#include "platform/reflect/Field.h"

namespace game {

void AIStats::AddToStart() { EntityStats::AddToStart(); }

void AIStats::DoOnDeath() {
  EntityStats::DoOnDeath();
  if (OnEnemyDeath) OnEnemyDeath->Raise(gameObject());
}

void AIStats::DoDisplacementEffect(float durationTime, engine::Vector3 dir, float displacementStrength) {
  // Every enemy's mover goes under effect first, uninterruptable or not, so the base
  // operation's timed interrupt starts no timer: the enemy is freed by its animation.
  if (entityMovement) entityMovement->SetInterrupt(true);
  EntityStats::DoDisplacementEffect(durationTime, dir, displacementStrength);
}

void AIStats::Bind() {
  engine::RegisterType<AIStats, EntityStats>("AIStats").Field("OnEnemyDeath", &AIStats::OnEnemyDeath);
}

}  // namespace game
