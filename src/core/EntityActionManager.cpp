#include "core/EntityActionManager.h"

#include "core/EntityActionHolder.h"
#include "core/EntityAirThrowability.h"
#include "core/EntityStats.h"
#include "core/FighterHooks.h"
#include "platform/reflect/Field.h"

namespace game {

bool EntityActionManager::MayAct() {
  if (!canAttack) return false;
  if (auto* air = GetComponent<EntityAirThrowability>(); air && (air->inAir || air->launch)) return false;
  if (!entityStats) entityStats = GetComponent<EntityStats>();
  return !(entityStats && entityStats->isStunned);
}

void EntityActionManager::ChooseAction(int id) {
  if (!MayAct()) return;
  if (id < 0 || size_t(id) >= actionHolders.size() || !actionHolders[size_t(id)]) return;
  actionHolders[size_t(id)]->DoNormalAction(gameObject());
}

void EntityActionManager::ChooseActionWithAction(ActionSO* action) {
  if (!MayAct() || !action) return;
  for (size_t i = 0; i < actionHolders.size(); ++i) {
    EntityActionHolder* slot = actionHolders[i];
    if (slot && static_cast<ActionSO*>(slot->ability) == action) slot->DoNormalAction(gameObject());
  }
}

void EntityActionManager::ReleaseAction(int id) {
  if (id < 0 || size_t(id) >= actionHolders.size() || !actionHolders[size_t(id)]) return;
  AbilityFunctional* ability = actionHolders[size_t(id)]->ability;
  if (!ability || ability->castType != CastType::block) {
    ChooseAction(id);
    return;
  }
  // The shield toggles on each block cast, so a release that misses its cast (the slot
  // still busy from the press, a stun, a launch, a grab) would leave the shield up with
  // the button let go, and from then on every press would lower it and every release
  // raise it. A release therefore never raises, and lowers even when the cast is refused.
  if (!entityStats) entityStats = GetComponent<EntityStats>();
  FighterShield* shield = entityStats ? HookOf<FighterShield>(entityStats->scc) : nullptr;
  if (!shield || !shield->IsSwitchedOn()) return;
  ChooseAction(id);
  if (shield->IsSwitchedOn()) shield->SwitchOff();
}

void EntityActionManager::Bind() {
  engine::RegisterType<EntityActionManager, engine::Component>("EntityActionManager")
      .Field("actionHolders", &EntityActionManager::actionHolders)
      .Field("entityStats", &EntityActionManager::entityStats)
      .Field("canAttack", &EntityActionManager::canAttack)
      .Method("ChooseAction", &EntityActionManager::ChooseAction)
      .Method<ActionSO>("ChooseActionWithAction", &EntityActionManager::ChooseActionWithAction)
      .Method("ReleaseAction", &EntityActionManager::ReleaseAction);
}

}  // namespace game
