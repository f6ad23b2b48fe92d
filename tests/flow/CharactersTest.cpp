// The menu's character screen as shipped: unlocking with and without enough coins,
// equipping, the first start's trip to the tutorial, and the arena model of the equipped one.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/RegisterAllTypes.h"
#include "core/VariableAssets.h"
#include "flow/CharacterPlay.h"
#include "flow/CharacterSelect.h"
#include "flow/PurchaseButton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameData.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "presentation/DetachableHandler.h"
#include "support/EngineFixture.h"

namespace {

using engine::PlayerPrefs;
using engine::Scene;

// Runs the shipped menu and arena scenes and checks what unlocking, equipping and a first start
// leave behind in the stored coins, the flag assets and the button labels. SetUp registers the
// types before GameData is built and empties the preferences, so a test begins without coins.
// Tests set flags through Flag, open the menu, act through Press or SetCharIndex, and read the
// result back from the labels, the assets and PlayerPrefs. Flags and the equipped index sit in
// assets reached through data, so they carry over from one scene load to the next within a test.
class Characters : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterAllTypes();
    data = std::make_unique<engine::GameData>(engine, BRAWLER_ASSET_DIR, dataDir.string());
    PlayerPrefs::DeleteAll();
  }
  void TearDown() override {
    // GameData was built on the engine, so it goes before the base class tears down; left to the
    // fixture's destructor it would outlive that.
    data.reset();
    PlayerPrefs::DeleteAll();
    EngineTest::TearDown();
  }
  game::BooleanSO* Flag(const std::string& name) { return data->assets().Get<game::BooleanSO>("characters/" + name); }
  // Looks up the root by name and the rest below its transform: "UI/PlayUI/TheRest" splits into
  // "UI" and "PlayUI/TheRest". Without a slash, substr takes the whole path and the root itself is
  // returned. A missing part gives null; Label and Press use the result directly, so their buttons
  // must exist.
  engine::GameObject* At(const std::string& path) {
    const size_t slash = path.find('/');
    engine::GameObject* root = Scene::Find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    engine::Transform* t = root->transform()->Find(path.substr(slash + 1));
    return t ? t->gameObject() : nullptr;
  }
  std::string Label(const std::string& button) {
    return At("UI/PlayUI/TheRest/CharacterStage/" + button + "/Label")->GetComponent<engine::Text>()->text;
  }
  // Sends the button its message directly, with no touch or layout involved, so callers read the
  // outcome without running a frame.
  void Press(const std::string& button) { At("UI/PlayUI/TheRest/CharacterStage/" + button)->SendMessage("Press"); }
  /// The menu of a returning player.
  game::CharacterSelect* OpenMenu() {
    // Set before the load, because a menu that starts with this flag false shows the loading text
    // and leaves for the tutorial.
    Flag("has_done_tut")->Boolean = true;
    // The first call in a test starts the game; later ones, as in the loop over the unlock cases,
    // reload the menu through the scene manager. This is an EXPECT because the ASSERT macros need
    // a function returning void; callers check the returned pointer instead.
    EXPECT_TRUE(Scene::Active() && data->scenes().activeBuildIndex() >= 0
                    ? data->scenes().LoadScene(engine::SceneManager::kMenu)
                    : data->LoadFirstScene("menu"));
    Frames(2);
    return Scene::FindObjectOfType<game::CharacterSelect>();
  }

  engine::UISystem ui{engine, engine::UISystem::Options{"", false}};
  std::unique_ptr<engine::GameData> data;
};

TEST_F(Characters, UnlockingPaysOnlyWithEnoughCoinsAndNeverTwice) {
  struct Case {
    int index;
    const char* flag;
    int coins;
    bool owned;
    int coinsAfter;
    const char* label;
  };
  // Index 4 costs 600: exactly 600 coins buy it and leave 0, while 599 stay untouched with the
  // price still on the label. When it is already owned, 5000 stays 5000. Index 1 takes no coins
  // and ends with an empty label; its flag merely fills the column, and the ownership check skips
  // that row.
  const Case cases[] = {
      {4, "has_axe_char", 600, false, 0, "BOUGHT"},           {4, "has_axe_char", 599, false, 599, "UNLOCK 600"},
      {4, "has_axe_char", 5000, true, 5000, "BOUGHT"},        {3, "has_spear_char", 300, false, 0, "BOUGHT"},
      {5, "has_shield_char", 999, false, 999, "UNLOCK 1000"}, {1, "has_axe_char", 700, false, 700, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " with " + std::to_string(c.coins));
    // The flags outlive each case, so a purchase would carry over: the axe bought in the first
    // case has to be locked again before 599 can be refused.
    for (const char* f : {"has_spear_char", "has_axe_char", "has_shield_char"}) Flag(f)->Boolean = false;
    Flag(c.flag)->Boolean = c.owned;
    game::CharacterSelect* select = OpenMenu();
    ASSERT_TRUE(select);
    PlayerPrefs::SetInt("coins", c.coins);
    // Puts the starting balance in the file, so the Reload below is meaningful for refused
    // purchases too. Without it, the 599 case could read back the 0 left by the case before.
    PlayerPrefs::Save();
    select->SetCharIndex(c.index);
    Press("BuyButton");
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), c.coinsAfter);
    EXPECT_EQ(Label("BuyButton"), c.label);
    // Owned afterwards means owned before or just paid for: 600 to 0 expects true, 599 to 599
    // false, and 5000 to 5000 true through c.owned.
    if (c.index >= 3) { EXPECT_EQ(Flag(c.flag)->Boolean, c.owned || c.coinsAfter < c.coins); }
    PlayerPrefs::Reload();  // written through to the store's file
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), c.coinsAfter);
  }
}

TEST_F(Characters, OnlyAnOwnedCharacterIsEquippedAndTheArenaShowsIt) {
  // Index 5 depends on this flag, so it must be false for the refusal further down.
  Flag("has_shield_char")->Boolean = false;
  auto* index = data->assets().Get<game::IntSO>("characters/character_index");
  index->Integer = 0;
  game::CharacterSelect* select = OpenMenu();
  ASSERT_TRUE(select);
  for (auto& model : select->chars) EXPECT_FALSE(model->activeSelf());  // none until browsed

  Press("NextButton");
  Press("NextButton");
  EXPECT_EQ(select->charIndex, 2);
  EXPECT_TRUE(select->chars[2]->activeSelf());
  EXPECT_FALSE(select->chars[1]->activeSelf());
  Press("EquipButton");
  EXPECT_EQ(index->Integer, 2);
  EXPECT_EQ(Label("EquipButton"), "EQUIPPED");

  // From 2 the steps are 1, 0 and then 5.
  Press("PreviousButton");
  Press("PreviousButton");
  Press("PreviousButton");  // wraps round to the locked Warden
  EXPECT_EQ(select->charIndex, 5);
  // Browsing to a locked character still offers EQUIP; the refusal shows only after the press, and
  // the equipped index keeps its 2.
  EXPECT_EQ(Label("EquipButton"), "EQUIP");
  Press("EquipButton");
  EXPECT_EQ(Label("EquipButton"), "NOT UNLOCKED");
  EXPECT_EQ(index->Integer, 2);

  // The arena's model: one per index under the player, only the equipped one shown.
  engine::GameObject* player = Scene::Active()->CreateGameObject("Player");
  // Inactive while the component is added, so that it wakes only after characterIndex and chars
  // are filled in. SetActive(true) then picks the model at once, which is why no frame runs before
  // the check.
  player->SetActive(false);
  auto* play = player->AddComponent<game::CharacterPlay>();
  play->characterIndex = index;
  for (int i = 0; i < 6; ++i) {
    engine::GameObject* model = Scene::Active()->CreateGameObject("Model" + std::to_string(i));
    model->transform()->SetParent(player->transform());
    play->chars.push_back(model);
  }
  player->SetActive(true);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(play->chars[size_t(i)]->activeSelf(), i == 2) << i;
}

TEST_F(Characters, TheArenasPlayerWearsTheEquippedCharactersWeaponsAndColours) {
  struct Case {
    int index;
    const char* name;
    std::vector<std::string> weapons;
  };
  const std::vector<std::string> all = {"Greatsword", "Staff", "Spear", "Axe", "Sword", "Shield"};
  auto* index = data->assets().Get<game::IntSO>("characters/character_index");
  for (const Case& c : {Case{0, "brawler", {}}, Case{2, "mystic", {"Staff"}}, Case{5, "warden", {"Sword", "Shield"}}}) {
    SCOPED_TRACE(c.name);
    // Written before the load, as the arena's player takes its looks from the index when the scene
    // starts.
    index->Integer = c.index;
    ASSERT_TRUE(Scene::Active() ? data->scenes().LoadScene(engine::SceneManager::kArena)
                                : data->LoadFirstScene("arena"));
    Frames(2);
    engine::GameObject* player = Scene::Find("Player");
    ASSERT_TRUE(player);
    auto* play = player->GetComponent<game::CharacterPlay>();
    ASSERT_TRUE(play);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(play->chars[size_t(i)]->activeSelf(), i == c.index) << i;
    // Goes through all six weapons, so one left showing fails just as a missing one does: index 0
    // expects six hidden, index 5 expects four.
    for (const std::string& w : all) {
      const bool carried = std::find(c.weapons.begin(), c.weapons.end(), w) != c.weapons.end();
      // The search has to reach inactive children as well, since the weapons not carried are
      // switched off and the result is used directly.
      EXPECT_EQ(game::DetachableHandler::RecursiveFindChild(player->transform(), w)->gameObject()->activeSelf(),
                carried)
          << w;
    }
    auto colour = [&](const char* part) {
      return game::DetachableHandler::RecursiveFindChild(player->transform(), part)
          ->gameObject()
          ->GetComponent<engine::Renderer>()
          ->sharedMaterial();
    };
    // Compares pointers: the renderer must share the very material asset, and a copy with equal
    // colours would fail.
    EXPECT_EQ(colour("Torso"), data->assets().Get<engine::Material>(std::string("characters/") + c.name + "_body"));
    EXPECT_EQ(colour("ChestPlate"),
              data->assets().Get<engine::Material>(std::string("characters/") + c.name + "_trim"));
  }
}

TEST_F(Characters, TheFirstStartShowsOnlyTheLoadingTextAndGoesToTheTutorialOnce) {
  Flag("has_done_tut")->Boolean = false;
  ASSERT_TRUE(data->LoadFirstScene("menu"));
  Frames(2);
  EXPECT_TRUE(At("UI/PlayUI/TutorialLoading")->activeSelf());
  EXPECT_FALSE(At("UI/PlayUI/TheRest")->activeSelf());
  EXPECT_TRUE(Flag("has_done_tut")->Boolean);  // set before the tutorial loads
  Tick(2.7f);
  EXPECT_EQ(data->scenes().activeBuildIndex(), engine::SceneManager::kMenu);
  // Waits at most 360 frames, so a trip that never happens fails the next check instead of hanging
  // the test.
  for (int f = 0; f < 60 * 6 && data->scenes().activeBuildIndex() != engine::SceneManager::kTutorial; ++f) Frames(1);
  EXPECT_EQ(data->scenes().activeBuildIndex(), engine::SceneManager::kTutorial);

  // The next start: the menu at once.
  ASSERT_TRUE(data->scenes().LoadScene(engine::SceneManager::kMenu));
  // Nothing sets the flag again here; the value left by the first start is what keeps the player
  // in the menu.
  Frames(2);
  EXPECT_FALSE(At("UI/PlayUI/TutorialLoading")->activeSelf());
  EXPECT_TRUE(At("UI/PlayUI/TheRest")->activeSelf());
}

TEST_F(Characters, ANegativeBalanceIsReportedAndBuysNothing) {
  testing_support::LogCapture log;
  Flag("has_spear_char")->Boolean = false;
  game::CharacterSelect* select = OpenMenu();
  PlayerPrefs::SetInt("coins", -400);
  select->SetCharIndex(3);
  Press("BuyButton");
  EXPECT_FALSE(Flag("has_spear_char")->Boolean);
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 0);
  // Counted after the purchase attempt and the read above, so one line has to cover them all.
  EXPECT_EQ(log.Count("preferences: the coin balance -400 is negative; read as 0"), 1u);
}

}  // namespace
