/*
 * Builds the list of owned entries for a chosen slot and moves a pressed entry into that slot.
 * SetSelectedSlot rebuilds the items and stores the slot in prevSlotIndex; a later press reaches
 * SetSlotAbility, which equips into that stored slot. Item i of spawnedItems stands for entry i of
 * the inventory list on show, and both the labels and the equip step rely on that match. An equip
 * updates the inventory's flags and slots, the loadout and, where present, the live holder.
 */
#include "ui/CanvasAbilityHelper.h"

#include <functional>
#include <string>

#include "arena/ChipPickupable.h"
#include "core/EntityActionHolder.h"
#include "core/EntityActionManager.h"
#include "platform/core/Log.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/reflect/Field.h"
#include "platform/ui/Text.h"
#include "player/PlayerMovement.h"
#include "ui/AbilityHolderUI.h"

namespace game {

namespace {
constexpr const char* kEquip = "Equip";
constexpr const char* kEquipped = "Equipped";

template <class T>
void GrowTo(std::vector<T>& list, size_t size, T fill) {
  if (list.size() < size) list.resize(size, fill);
}
}  // namespace

void CanvasAbilityHelper::Bind() {
  engine::RegisterType<CanvasAbilityHelper, engine::Component>("CanvasAbilityHelper")
      .Field("scrollRect", &CanvasAbilityHelper::scrollRect)
      .Field("scrollImagePrefab", &CanvasAbilityHelper::scrollImagePrefab)
      .Field("scrollImagePrefabwithButton", &CanvasAbilityHelper::scrollImagePrefabwithButton)
      .Field("spawnedItems", &CanvasAbilityHelper::spawnedItems)
      .Field("playerAbilities", &CanvasAbilityHelper::playerAbilities)
      .Field("playerAbilitiesInventory", &CanvasAbilityHelper::playerAbilitiesInventory)
      .Field("abilitySelectionScreen", &CanvasAbilityHelper::abilitySelectionScreen)
      .Field("eam", &CanvasAbilityHelper::eam)
      .Field("prevSlotIndex", &CanvasAbilityHelper::prevSlotIndex)
      .Method("ShowSelectionScreen", &CanvasAbilityHelper::ShowSelectionScreen)
      .Method("SetSelectedSlot", &CanvasAbilityHelper::SetSelectedSlot)
      .Method("GenerateActiveItems", &CanvasAbilityHelper::GenerateActiveItems)
      .Method("GenerateAugmentItems", &CanvasAbilityHelper::GenerateAugmentItems)
      .Method("GeneratePassiveItems", &CanvasAbilityHelper::GeneratePassiveItems)
      .Method("SetSlotAbility", &CanvasAbilityHelper::SetSlotAbility);
  // Chips picked up in the arena go to the inventory this screen shows, even while the
  // screen is put away.
  ChipPickupable::findPlayerInventory = []() -> EntityAbilityList* {
    auto* screen = engine::Scene::FindObjectOfType<CanvasAbilityHelper>(true);
    return screen ? screen->playerAbilitiesInventory : nullptr;
  };
}

void CanvasAbilityHelper::Awake() {
  if (eam) return;
  for (auto* mover : engine::Scene::FindObjectsOfType<PlayerMovement>())
    if (auto* manager = mover->GetComponent<EntityActionManager>()) {
      eam = manager;
      return;
    }
  engine::Log("CanvasAbilityHelper '" + name() + "' found no player action slots; equipping changes the loadout only");
}

void CanvasAbilityHelper::ShowSelectionScreen() {
  if (abilitySelectionScreen) abilitySelectionScreen->SetActive(true);
}

int CanvasAbilityHelper::SlotCount() const { return eam ? int(eam->actionHolders.size()) : 0; }

// A missing eam also gives null, since SlotCount is then 0, so callers test only the result.
EntityActionHolder* CanvasAbilityHelper::Holder(int slot) const {
  if (slot < 0 || slot >= SlotCount()) return nullptr;
  return eam->actionHolders[size_t(slot)].get();
}

// Must run before Equip, which indexes the flag and slot lists by inventory position without
// checking their size. With five abilities and three flags, two false flags are added. Slot 0 is a
// real slot, so the flag alone tells whether an entry is equipped.
void CanvasAbilityHelper::FitBookkeeping() {
  if (!playerAbilitiesInventory) return;
  auto& inv = *playerAbilitiesInventory;
  GrowTo(inv.equipedAbilities, inv.AbilityList.size(), engine::Flag(false));
  GrowTo(inv.equipedAbilitySlot, inv.AbilityList.size(), 0);
  GrowTo(inv.equipedAugments, inv.augmentList.size(), engine::Flag(false));
  GrowTo(inv.equipedAugmentSlots, inv.augmentList.size(), 0);
}

void CanvasAbilityHelper::ClearItems() {
  // An item may already be gone, hence the test. Emptying the list makes the next item start again
  // at position 0.
  for (auto& item : spawnedItems)
    if (item) engine::DestroyImmediate(item.get());
  spawnedItems.clear();
}

engine::GameObject* CanvasAbilityHelper::SpawnItem(const engine::Ptr<engine::GameObject>& templ,
                                                   const std::string& description) {
  if (!templ || !scrollRect) return nullptr;
  engine::GameObject* item = engine::Instantiate(*templ, scrollRect.get());
  item->SetActive(true);
  spawnedItems.emplace_back(item);
  if (auto* text = item->GetComponentInChildren<engine::Text>(true)) text->SetText(description);
  return item;
}

// An entry reads as equipped only when it is flagged for the selected slot. With prevSlotIndex 2,
// an entry flagged for slot 1 still reads "Equip", since pressing it would move it. Lists shorter
// than the items count as not equipped.
void CanvasAbilityHelper::MarkEquipped(const std::vector<engine::Flag>& flags, const std::vector<int>& slots) {
  for (size_t j = 0; j < spawnedItems.size(); ++j) {
    auto* holder = spawnedItems[j] ? spawnedItems[j]->GetComponent<AbilityHolderUI>() : nullptr;
    if (!holder || !holder->abilityButtonField) continue;
    const bool equippedHere = j < flags.size() && flags[j] && j < slots.size() && slots[j] == prevSlotIndex;
    holder->abilityButtonField->SetText(equippedHere ? kEquipped : kEquip);
  }
}

void CanvasAbilityHelper::GenerateActiveItems() {
  ClearItems();
  if (!playerAbilitiesInventory) return;
  FitBookkeeping();
  // A null ability still gets an item: skipping it would shift later items away from their
  // inventory positions, and MarkEquipped would read the wrong flags.
  for (AbilityFunctional* ability : playerAbilitiesInventory->AbilityList) {
    engine::GameObject* item = SpawnItem(scrollImagePrefabwithButton, ability ? ability->Description : "");
    if (auto* holder = item ? item->GetComponent<AbilityHolderUI>() : nullptr) holder->SetMyAbility(ability);
  }
  MarkEquipped(playerAbilitiesInventory->equipedAbilities, playerAbilitiesInventory->equipedAbilitySlot);
}

void CanvasAbilityHelper::GenerateAugmentItems() {
  ClearItems();
  if (!playerAbilitiesInventory) return;
  FitBookkeeping();
  for (AugmentSO* augment : playerAbilitiesInventory->augmentList) {
    engine::GameObject* item = SpawnItem(scrollImagePrefabwithButton, augment ? augment->Description : "");
    if (auto* holder = item ? item->GetComponent<AbilityHolderUI>() : nullptr) holder->myAugment = augment;
  }
  MarkEquipped(playerAbilitiesInventory->equipedAugments, playerAbilitiesInventory->equipedAugmentSlots);
}

// Passives have no button and no equip records, so neither FitBookkeeping nor MarkEquipped is
// needed here.
void CanvasAbilityHelper::GeneratePassiveItems() {
  ClearItems();
  if (!playerAbilitiesInventory) return;
  for (PassiveSO* passive : playerAbilitiesInventory->passiveList)
    SpawnItem(scrollImagePrefab, passive ? passive->Description : "");
}

void CanvasAbilityHelper::SetSelectedSlot(int slotIndex) {
  if (slotIndex == 0)
    GenerateAugmentItems();
  else
    GenerateActiveItems();
  if (slotIndex < 0 || slotIndex >= SlotCount()) {
    engine::Log("CanvasAbilityHelper: the player has no slot " + std::to_string(slotIndex) + " (" +
                std::to_string(SlotCount()) + " slots); slot " + std::to_string(prevSlotIndex) + " stays selected");
    return;
  }
  // The generators above marked the labels against the previously selected slot, so they are
  // marked again now. Going from slot 1 to 2, an ability held in slot 2 reads "Equip" until this
  // second pass.
  prevSlotIndex = slotIndex;
  if (!playerAbilitiesInventory) return;
  if (slotIndex == 0)
    MarkEquipped(playerAbilitiesInventory->equipedAugments, playerAbilitiesInventory->equipedAugmentSlots);
  else
    MarkEquipped(playerAbilitiesInventory->equipedAbilities, playerAbilitiesInventory->equipedAbilitySlot);
}

namespace {
// One kind of entry (abilities or augments): its inventory lists, its loadout list and
// the holder's field, so the equip steps below read once for both kinds.
template <class T>
struct EntryKind {
  // References, so Equip writes straight into the inventory and loadout. The first three lists
  // share one index, the inventory position, while loadout is indexed by slot.
  std::vector<T*>& items;
  std::vector<engine::Flag>& flags;
  std::vector<int>& slots;
  std::vector<T*>& loadout;
  T* EntityActionHolder::*onHolder;
};

// Example: A sits in slot 1, B in slot 2, and A is equipped to slot 2. from becomes 1, the loop
// unflags B, A goes into loadout[2] and the live holder, and finally slot 1 is emptied in both. k
// must be a valid inventory position and s must not be negative, as both are used as indexes
// unchecked.
template <class T>
void Equip(EntryKind<T> kind, size_t k, int s, const std::function<EntityActionHolder*(int)>& holder) {
  T* entry = kind.items[k];
  // Where the entry was, before slot s is cleared of its kind.
  const int from = kind.flags[k] ? kind.slots[k] : -1;
  // If the entry already sits in s, its own flag is cleared here and set again below. from then
  // equals s, so the last block does not empty the slot just filled.
  for (size_t i = 0; i < kind.items.size(); ++i)
    if (kind.flags[i] && kind.slots[i] == s) {
      kind.flags[i] = false;
      kind.slots[i] = 0;
    }
  if (auto* h = holder(s)) h->*kind.onHolder = nullptr;

  // A loadout of one slot grows to four for s = 3, with slots 1 and 2 left null.
  GrowTo(kind.loadout, size_t(s) + 1, static_cast<T*>(nullptr));
  kind.loadout[size_t(s)] = entry;
  if (auto* h = holder(s)) h->*kind.onHolder = entry;
  kind.flags[k] = true;
  kind.slots[k] = s;

  // An entry moves: it is never in two slots, and the other kind on its old slot stays.
  if (from >= 0 && from != s) {
    if (auto* h = holder(from)) h->*kind.onHolder = nullptr;
    if (size_t(from) < kind.loadout.size()) kind.loadout[size_t(from)] = nullptr;
  }
}

/// The inventory entry of an item: its place in the list on show, else the first entry
/// holding the same asset.
template <class T>
int EntryOf(const std::vector<T*>& items, int shownAt, T* asset) {
  // The shown position settles duplicates: with X, Y, X in the inventory, pressing the third item
  // gives 2, where the search below would give 0.
  if (shownAt >= 0 && size_t(shownAt) < items.size() && items[size_t(shownAt)] == asset) return shownAt;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == asset) return int(i);
  return -1;
}
}  // namespace

void CanvasAbilityHelper::SetSlotAbility(AbilityHolderUI* ab) {
  for (size_t i = 0; i < spawnedItems.size(); ++i)
    if (auto* item = spawnedItems[i] ? spawnedItems[i]->GetComponent<AbilityHolderUI>() : nullptr) {
      item->index = int(i);
      if (item->abilityButtonField) item->abilityButtonField->SetText(kEquip);
    }
  if (!ab || (!ab->myAbility && !ab->myAugment)) return;
  const int s = prevSlotIndex;
  if (ab->myAbility && s == 0) return;
  if (!playerAbilities || !playerAbilitiesInventory) {
    engine::Log("CanvasAbilityHelper '" + name() + "' has no loadout or inventory asset; nothing equipped");
    return;
  }
  // Without eam there is no slot count to check against, and the loadout grows to fit the selected
  // slot. A negative slot is refused either way, because it becomes a vector index.
  if (s < 0 || (eam && s >= SlotCount())) {
    engine::Log("CanvasAbilityHelper: the player has no slot " + std::to_string(s) + "; nothing equipped");
    return;
  }
  FitBookkeeping();
  auto& inv = *playerAbilitiesInventory;
  int shownAt = -1;
  for (size_t i = 0; i < spawnedItems.size(); ++i)
    if (spawnedItems[i] && spawnedItems[i].get() == ab->gameObject()) shownAt = int(i);
  auto holder = [this](int slot) { return Holder(slot); };
  const int k = ab->myAbility ? EntryOf(inv.AbilityList, shownAt, ab->myAbility)
                              : EntryOf(inv.augmentList, shownAt, ab->myAugment);
  if (k < 0) {
    engine::Log("CanvasAbilityHelper: '" + ab->name() +
                "' holds an entry the inventory does not own; nothing equipped");
    return;
  }
  if (ab->myAbility)
    Equip<AbilityFunctional>({inv.AbilityList, inv.equipedAbilities, inv.equipedAbilitySlot,
                              playerAbilities->AbilityList, &EntityActionHolder::ability},
                             size_t(k), s, holder);
  else
    Equip<AugmentSO>({inv.augmentList, inv.equipedAugments, inv.equipedAugmentSlots, playerAbilities->augmentList,
                      &EntityActionHolder::augment},
                     size_t(k), s, holder);
  if (ab->abilityButtonField) ab->abilityButtonField->SetText(kEquipped);
}

}  // namespace game
