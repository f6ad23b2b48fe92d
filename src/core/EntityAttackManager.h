// Turns a fighter's loadout into ability slots when it first becomes active.
#pragma once

#include "core/AbilityData.h"
#include "platform/core/Component.h"

namespace game {

class EntityActionManager;

class EntityAttackManager : public engine::Component {
 public:
  static void Bind();

  int slotsToGenerate = 0;
  EntityAbilityList* entityAbilityList = nullptr;
  /// Only enemies read it.
  EntityCombatBehaviours* entityCombatBehaviours = nullptr;
  engine::Ptr<EntityActionManager> actionManager;

  void Start() override { GenerateAttackHolders(); }
  void GenerateAttackHolders();
};

}  // namespace game
