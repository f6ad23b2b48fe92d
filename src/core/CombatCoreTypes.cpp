#include "core/CombatCoreTypes.h"

#include "ai/AIStats.h"
#include "combat/HitEffect.h"
#include "core/AbilityData.h"
#include "core/EntityActionHolder.h"
#include "core/EntityActionManager.h"
#include "core/EntityAirThrowability.h"
#include "core/EntityAttackManager.h"
#include "core/EntityController.h"
#include "core/EntityPassives.h"
#include "core/EntityMovement.h"
#include "core/EntityStats.h"
#include "player/PlayerTargetManager.h"

namespace game {

void RegisterCombatCoreTypes() {
  using engine::Component;
  using engine::DataAsset;
  using engine::GameObject;
  using engine::RegisterType;
  RegisterType<ActionSO, DataAsset>("ActionSO");
  RegisterType<AbilitySO, ActionSO>("AbilitySO");
  RegisterType<AbilityFunctional, AbilitySO>("AbilityFunctional");
  RegisterType<AugmentSO, DataAsset>("AugmentSO");
  RegisterType<PassiveSO, DataAsset>("PassiveSO");
  RegisterType<EntityAbilityList, DataAsset>("EntityAbilityList");
  RegisterType<EntityDataSO, DataAsset>("EntityDataSO");
  RegisterType<EntityCombatBehaviours, DataAsset>("EntityCombatBehaviours");

  RegisterType<EntityStats, Component>("EntityStats")
      .Method("Normalize", &EntityStats::Normalize)
      .Method("DeathCheck", &EntityStats::DeathCheck)
      .Method("DoImmunity", &EntityStats::DoImmunity);
  RegisterType<EntityActionHolder, Component>("EntityActionHolder")
      .Method<GameObject>("DoNormalAction", &EntityActionHolder::DoNormalAction)
      .Method<GameObject>("DoHoldAction", &EntityActionHolder::DoHoldAction)
      .Method<GameObject>("UnHoldAction", &EntityActionHolder::UnHoldAction);
  RegisterType<EntityActionManager, Component>("EntityActionManager")
      .Method("ChooseAction", &EntityActionManager::ChooseAction);
  RegisterType<EntityAttackManager, Component>("EntityAttackManager");
  RegisterType<EntityPassives, Component>("EntityPassives");
  RegisterType<EntityAirThrowability, Component>("EntityAirThrowability");
  RegisterType<EntityController, Component>("EntityController");
}

}  // namespace game
