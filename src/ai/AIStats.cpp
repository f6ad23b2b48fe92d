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
  // An uninterruptable enemy is not displaced, so its mover is left alone too.
  if (isInterruptable && entityMovement) entityMovement->SetInterrupt(true);
  EntityStats::DoDisplacementEffect(durationTime, dir, displacementStrength);
}

void AIStats::Bind() {
  engine::RegisterType<AIStats, EntityStats>("AIStats").Field("OnEnemyDeath", &AIStats::OnEnemyDeath);
}

}  // namespace game
