#include "ai/AITypes.h"

// Registration copies components, so every referenced type must be complete here.
#include "ai/AIAttackManager.h"
#include "ai/AIBasicMovement.h"
#include "ai/AIStats.h"
#include "combat/EntityCasting.h"
#include "combat/ShieldCastCollider.h"
#include "core/EntityActionManager.h"
#include "core/EntityAttackManager.h"
#include "core/EntityStats.h"
#include "core/GameEvent.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Field.h"

namespace game {

void RegisterAITypes() {
  using engine::RegisterType;
  RegisterType<AIStats, EntityStats>("AIStats").Field("OnEnemyDeath", &AIStats::OnEnemyDeath);
  RegisterType<AIBasicMovement, EntityMovement>("AIBasicMovement")
      .Field("agent", &AIBasicMovement::agent)
      .Field("myTarget", &AIBasicMovement::myTarget)
      .Field("stopDistance", &AIBasicMovement::stopDistance)
      .Field("angularVelocity", &AIBasicMovement::angularVelocity);
  RegisterType<AIFleeMovement, AIBasicMovement>("AIFleeMovement")
      .Field("aiDistanceFlee", &AIFleeMovement::aiDistanceFlee);
  // Added at run time, never authored: only its methods are reached by name.
  using AAM = AIAttackManager;
  RegisterType<AIAttackManager, engine::Component>("AIAttackManager")
      .Method("ChooseAttack", &AAM::ChooseAttack)
      .Method("DoAttack", &AAM::DoAttack)
      .Method("AttackLoop", &AAM::AttackLoop)
      .Method("AttemptDodge", &AAM::AttemptDodge)
      .Method("AttemptParry", &AAM::AttemptParry)
      .Method("SafetyChecks", &AAM::SafetyChecks)
      .Method("EntityCombatBehaviourDataAssignment", &AAM::EntityCombatBehaviourDataAssignment);
}

}  // namespace game
