/*
 * Builds a fighter's ability slots from its loadout: one EntityActionHolder component per slot is
 * added to the fighter's own object and listed in the EntityActionManager. That manager later
 * addresses slots by their position in this list, so the loadout order decides which id casts
 * which ability.
 */
#include "core/EntityAttackManager.h"

#include <string>

#include "core/EntityActionHolder.h"
#include "core/EntityActionManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/reflect/Field.h"

namespace game {

void EntityAttackManager::GenerateAttackHolders() {
  actionManager = GetComponent<EntityActionManager>();
  // Returning here leaves the action manager's list as it was, so ChooseAction finds no new slot
  // to use.
  if (!entityAbilityList || !actionManager) {
    engine::Log("Fighter '" + name() + "' has no loadout or no action manager; no ability slots built");
    return;
  }
  slotsToGenerate = entityAbilityList->abilitySlots;
  const auto& abilities = entityAbilityList->AbilityList;
  const auto& augments = entityAbilityList->augmentList;
  if (abilities.size() < size_t(slotsToGenerate) || augments.size() < size_t(slotsToGenerate))
    engine::Log("Loadout '" + entityAbilityList->name + "' lists " + std::to_string(abilities.size()) +
                " abilities and " + std::to_string(augments.size()) + " augments for " +
                std::to_string(slotsToGenerate) + " slots; slots beyond a list get nothing from it");
  // A slot is created even when it has no ability, which keeps later ids aligned. With 4 slots and
  // 2 abilities, ids 2 and 3 exist but stay empty.
  for (int s = 0; s < slotsToGenerate; ++s) {
    auto* slot = gameObject()->AddComponent<EntityActionHolder>();
    // A loadout shorter than its slot count leaves the missing slots empty.
    if (size_t(s) < abilities.size() && abilities[size_t(s)]) {
      slot->ability = abilities[size_t(s)];
      // An augment is taken only together with an ability at the same index.
      if (size_t(s) < augments.size() && augments[size_t(s)]) slot->augment = augments[size_t(s)];
    }
    if (s == 0) slot->isDefaultAction = true;
    // Appends without clearing, so slot s gets id s only if the list was empty beforehand.
    actionManager->actionHolders.emplace_back(slot);
  }
}

void EntityAttackManager::Bind() {
  engine::RegisterType<EntityAttackManager, engine::Component>("EntityAttackManager")
      .Field("slotsToGenerate", &EntityAttackManager::slotsToGenerate, {0, 64})  // ability slots
      .Field("entityAbilityList", &EntityAttackManager::entityAbilityList)
      .Field("entityCombatBehaviours", &EntityAttackManager::entityCombatBehaviours)
      .Field("actionManager", &EntityAttackManager::actionManager);
}

}  // namespace game
