// CanvasAbilityHelper: the loadout screen. Choosing a slot lists what the player
// owns for it (augments for the default slot, abilities for the others) with
// equip buttons; equipping puts the entry into the live slot at once and into
// the equipped loadout the next level builds its slots from. Passives are listed
// as plain texts.
#pragma once

#include <vector>

#include "core/AbilityData.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace game {

class AbilityHolderUI;
class EntityActionHolder;
class EntityActionManager;

class CanvasAbilityHelper : public engine::Component {
 public:
  static void Bind();

  /// Where list items are created.
  engine::Ptr<engine::Transform> scrollRect;
  /// Item with a text only (passives).
  engine::Ptr<engine::GameObject> scrollImagePrefab;
  /// Item with a text, an equip button and an AbilityHolderUI.
  engine::Ptr<engine::GameObject> scrollImagePrefabwithButton;
  /// The items on show, in creation order.
  std::vector<engine::Ptr<engine::GameObject>> spawnedItems;
  /// The equipped loadout, by slot.
  EntityAbilityList* playerAbilities = nullptr;
  /// Everything the player owns, with the equip bookkeeping.
  EntityAbilityList* playerAbilitiesInventory = nullptr;
  engine::Ptr<engine::GameObject> abilitySelectionScreen;
  /// The player's slots; found on the player's mover when not authored.
  engine::Ptr<EntityActionManager> eam;
  int prevSlotIndex = 0;

  void Awake() override;

  void ShowSelectionScreen();
  void SetSelectedSlot(int slotIndex);
  void GenerateActiveItems();
  void GenerateAugmentItems();
  void GeneratePassiveItems();
  void SetSlotAbility(AbilityHolderUI* ab);

 private:
  int SlotCount() const;
  EntityActionHolder* Holder(int slot) const;
  void ClearItems();
  engine::GameObject* SpawnItem(const engine::Ptr<engine::GameObject>& templ, const std::string& description);
  void MarkEquipped(const std::vector<engine::Flag>& flags, const std::vector<int>& slots);
  /// Pickups append items without bookkeeping; every item gets an entry reading "not equipped".
  void FitBookkeeping();
};

}  // namespace game
