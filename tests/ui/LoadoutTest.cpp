// The loadout screen in the shipped sandbox: opened from the pause menu, it lists what
// the player owns (chips picked up in the room included) and equips into the live slots
// and into the loadout the next level is built from.
#include <gtest/gtest.h>

#include "app/RegisterAllTypes.h"
#include "arena/ChipPickupable.h"
#include "core/AbilityData.h"
#include "core/EntityActionHolder.h"
#include "core/EntityActionManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/scene/GameData.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "player/PlayerMovement.h"
#include "support/EngineFixture.h"
#include "ui/AbilityHolderUI.h"
#include "ui/CanvasAbilityHelper.h"
#include "ui/CanvasHelper.h"

namespace {

using engine::Scene;

constexpr int kSandbox = 3;

class Loadout : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterAllTypes();
    data = std::make_unique<engine::GameData>(engine, BRAWLER_ASSET_DIR, dataDir.string());
    data->scenes().SetBuildScene(kSandbox, "scenes/sandbox");
    LoadSandbox();
  }
  void TearDown() override {
    data.reset();
    EngineTest::TearDown();
  }
  void LoadSandbox() {
    ASSERT_TRUE(data->scenes().LoadScene(kSandbox));
    Frames(2);
  }
  template <class T>
  T* Get(const std::string& id) {
    return data->assets().Get<T>(id);
  }
  game::EntityActionHolder* Slot(int s) {
    for (auto* mover : Scene::FindObjectsOfType<game::PlayerMovement>())
      if (auto* eam = mover->GetComponent<game::EntityActionManager>())
        return size_t(s) < eam->actionHolders.size() ? eam->actionHolders[size_t(s)].get() : nullptr;
    return nullptr;
  }
  void Press(const std::string& path) {
    engine::Transform* t = Scene::Find("UI")->transform()->Find(path);
    ASSERT_TRUE(t && t->gameObject()->activeInHierarchy()) << path;
    t->gameObject()->GetComponent<engine::Button>()->Press();
  }
  game::CanvasAbilityHelper* Screen() { return Scene::FindObjectOfType<game::CanvasAbilityHelper>(true); }
  // The list on show: each item's description and its button's label ("" for passives).
  std::vector<std::pair<std::string, std::string>> Shown() {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& item : Screen()->spawnedItems) {
      auto* holder = item->GetComponent<game::AbilityHolderUI>();
      out.emplace_back(item->GetComponentInChildren<engine::Text>()->text,
                       holder ? holder->abilityButtonField->text : "");
    }
    return out;
  }
  void PressEquipOn(const std::string& description) {
    for (auto& item : Screen()->spawnedItems)
      if (item->GetComponentInChildren<engine::Text>()->text == description) {
        item->transform()->Find("EquipButton")->gameObject()->GetComponent<engine::Button>()->Press();
        return;
      }
    ADD_FAILURE() << "no item reads " << description;
  }
  // The player touches a shipped chip (its trigger called as the physics step would).
  void PickUp(const std::string& chip) {
    engine::Prefab* prefab = data->assets().FindPrefab(chip);
    ASSERT_TRUE(prefab) << chip;
    engine::GameObject* go = engine::Instantiate(*prefab, {40, 0, 40}, engine::math::identity);
    Frames(1);
    go->GetComponent<game::ChipPickupable>()->OnTriggerEnter(
        Slot(0)->gameObject()->GetComponent<engine::CapsuleCollider>());
    Frames(1);
  }

  engine::UISystem ui{engine, engine::UISystem::Options{"", false}};
  std::unique_ptr<engine::GameData> data;
};

TEST_F(Loadout, ChipsShowUpAndEquippingChangesTheLiveSlotAndTheNextLevelsSlots) {
  auto* slam = Get<game::AbilityFunctional>("abilities/ground_slam");
  auto* lineCast = Get<game::AbilityFunctional>("abilities/line_cast");
  auto* electric = Get<game::AugmentSO>("augments/electric");
  auto* loadout = Get<game::EntityAbilityList>("fighters/player_loadout");
  auto* inventory = Get<game::EntityAbilityList>("fighters/player_inventory");
  PickUp("prefabs/props/chip_ability");
  PickUp("prefabs/props/chip_augment");
  PickUp("prefabs/props/chip_passive");
  ASSERT_EQ(inventory->AbilityList.back(), slam);

  Scene::FindObjectOfType<game::CanvasHelper>()->TogglePause();
  Press("PauseUI/Menu/AbilitiesButton");
  // The screen opens on slot 1: every owned ability, the heavy chain marked as its own.
  auto shown = Shown();
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[0].second, "Equipped");
  EXPECT_EQ(shown[4], std::make_pair(slam->Description, std::string("Equip")));

  Press("AbilityUI/Slots/SlotButton2");
  PressEquipOn(slam->Description);
  EXPECT_EQ(Slot(2)->ability, slam);
  EXPECT_EQ(loadout->AbilityList[2], slam);
  EXPECT_FALSE(inventory->equipedAbilities[1]) << "line cast left slot 2";
  EXPECT_EQ(inventory->equipedAbilitySlot[1], 0);
  EXPECT_EQ(Shown()[4].second, "Equipped");

  // The light attack's slot lists augments and takes them.
  Press("AbilityUI/Slots/SlotButton0");
  ASSERT_EQ(Shown(), (std::vector<std::pair<std::string, std::string>>{{electric->Description, "Equip"}}));
  PressEquipOn(electric->Description);
  EXPECT_EQ(Slot(0)->augment, electric);
  EXPECT_EQ(Slot(0)->ability, Get<game::AbilityFunctional>("abilities/default_melee"));

  Press("AbilityUI/Tabs/ListPassivesButton");
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].first, Get<game::PassiveSO>("passives/vigor")->Description);
  EXPECT_EQ(Screen()->spawnedItems[0]->GetComponentInChildren<engine::Button>(true), nullptr);

  LoadSandbox();
  EXPECT_EQ(Slot(2)->ability, slam) << "the next level builds its slots from the loadout";
  EXPECT_EQ(Slot(0)->augment, electric);
  EXPECT_NE(Slot(1)->ability, lineCast);
}

// Moves between slots, in the order a player would make them.
TEST_F(Loadout, AnEntryMovesBetweenSlotsAndAMissingSlotChangesNothing) {
  auto* screen = Screen();
  screen->gameObject()->SetActive(true);
  auto* uppercut = Get<game::AbilityFunctional>("abilities/uppercut");
  auto* magnetic = Get<game::AugmentSO>("augments/magnetic");
  auto* loadout = Get<game::EntityAbilityList>("fighters/player_loadout");
  Get<game::EntityAbilityList>("fighters/player_inventory")->augmentList.push_back(magnetic);

  // The heavy chain from slot 1 into slot 3: slot 1 is empty, block is unequipped.
  screen->SetSelectedSlot(3);
  PressEquipOn(uppercut->Description);
  EXPECT_EQ(Slot(3)->ability, uppercut);
  EXPECT_EQ(Slot(1)->ability, nullptr);
  EXPECT_EQ(loadout->AbilityList[1], nullptr);
  // Pressed again in its own slot it stays there.
  PressEquipOn(uppercut->Description);
  EXPECT_EQ(Slot(3)->ability, uppercut);

  // An augment on slot 2 moved to slot 3 leaves slot 2's ability in place.
  screen->SetSelectedSlot(2);
  screen->GenerateAugmentItems();
  PressEquipOn(magnetic->Description);
  screen->SetSelectedSlot(3);
  screen->GenerateAugmentItems();
  PressEquipOn(magnetic->Description);
  EXPECT_EQ(Slot(2)->augment, nullptr);
  EXPECT_EQ(loadout->augmentList[2], nullptr);
  EXPECT_NE(Slot(2)->ability, nullptr);
  EXPECT_EQ(Slot(3)->augment, magnetic);

  // No ability goes into the light attack's slot, and a slot the player lacks is refused.
  screen->SetSelectedSlot(0);
  screen->GenerateActiveItems();
  PressEquipOn(uppercut->Description);
  EXPECT_EQ(Slot(0)->ability, Get<game::AbilityFunctional>("abilities/default_melee"));
  testing_support::LogCapture log;
  screen->SetSelectedSlot(9);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(screen->prevSlotIndex, 0);
  PressEquipOn(uppercut->Description);
  EXPECT_EQ(Slot(3)->ability, uppercut);
}

}  // namespace
