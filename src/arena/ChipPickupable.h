// A chip lying in a room: touching it adds its ability, augment and/or passive
// to the player's inventory, and the chip is gone.
#pragma once

#include <functional>

#include "platform/core/Component.h"

namespace game {

class AbilityFunctional;
class AugmentSO;
class PassiveSO;
class EntityAbilityList;

class ChipPickupable : public engine::Component {
 public:
  static void Bind();

  /// The inventory of the scene's loadout screen; set by the screen when it exists.
  static inline std::function<EntityAbilityList*()> findPlayerInventory;

  AbilityFunctional* _ability = nullptr;
  AugmentSO* _augment = nullptr;
  PassiveSO* _passive = nullptr;
  /// The inventory used when no loadout screen answers (the player's inventory asset).
  EntityAbilityList* playerAbilitiesInventory = nullptr;

  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace game
