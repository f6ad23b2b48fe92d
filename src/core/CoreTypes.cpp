/*
 * Runs the Bind function of each core type in one fixed sequence, which makes the types known by
 * name. Each class describes itself; this function holds nothing but the order. A new core type
 * needs its own call here, placed after its base.
 */
#include "core/CoreTypes.h"

#include "core/AbilityData.h"
#include "core/AddForceAnimationHelper.h"
#include "core/AirCollisionDetector.h"
#include "core/AirStateHooks.h"
#include "core/EntityActionHolder.h"
#include "core/EntityActionManager.h"
#include "core/EntityAirThrowability.h"
#include "core/EntityAttackManager.h"
#include "core/EntityBase.h"
#include "core/EntityMovement.h"
#include "core/EntityPassives.h"
#include "core/EntityStats.h"
#include "core/GameEvent.h"
#include "core/GameEventListener.h"
#include "core/GameStateManager.h"
#include "core/VariableAssets.h"

namespace game {

// Bases before the classes derived from them.
void RegisterCoreTypes() {
  BooleanSO::Bind();
  IntSO::Bind();
  FloatVariableRangeSO::Bind();
  GameObjectSO::Bind();
  // Both event types are bound ahead of the listeners.
  GameEvent::Bind();
  GameObjectEvent::Bind();
  GameEventListener::Bind();
  GameObjectEventListener::Bind();
  GameStateManager::Bind();
  EntityBase::Bind();
  EntityMovement::Bind();
  // A three-step chain: AbilitySO derives from ActionSO, and AbilityFunctional from AbilitySO.
  ActionSO::Bind();
  AbilitySO::Bind();
  AbilityFunctional::Bind();
  AugmentSO::Bind();
  PassiveSO::Bind();
  EntityAbilityList::Bind();
  EntityDataSO::Bind();
  EntityCombatBehaviours::Bind();
  EntityStats::Bind();
  EntityActionHolder::Bind();
  EntityActionManager::Bind();
  EntityAttackManager::Bind();
  EntityPassives::Bind();
  EntityAirThrowability::Bind();
  AirCollisionDetector::Bind();
  // Must stay ahead of the three state hooks below, which name it as their base.
  FighterStateHook::Bind();
  GetupStun::Bind();
  InAirStun::Bind();
  IdleStateHelp::Bind();
  AddForceAnimationHelper::Bind();
}

}  // namespace game
