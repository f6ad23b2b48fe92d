// The shipped scenes played through their own buttons with simulated touches:
// menu, tutorial, sandbox and arena, the win and lose screens, pause, the level
// counter, the time scale after each load and the coins.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/RegisterAllTypes.h"
#include "combat/CastCollider.h"
#include "core/GameEvent.h"
#include "core/VariableAssets.h"
#include "flow/LevelManager.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/scene/GameData.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "player/ComboTextHandler.h"
#include "support/EngineFixture.h"
#include "ui/CanvasHelper.h"
#include "ui/PauseUIAnim.h"

namespace {

using engine::GameObject;
using engine::Scene;
using engine::SceneManager;

constexpr int kSandbox = 3;

class SceneFlow : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterAllTypes();
    data = std::make_unique<engine::GameData>(engine, BRAWLER_ASSET_DIR, dataDir.string());
    data->scenes().SetBuildScene(kSandbox, "scenes/sandbox");
    engine::PlayerPrefs::DeleteAll();
    levelCount()->Integer = 0;
    // Not a first start: the menu stays (the first start's trip to the tutorial has its own test).
    data->assets().Get<game::BooleanSO>("characters/has_done_tut")->Boolean = true;
  }
  void TearDown() override {
    data.reset();
    EngineTest::TearDown();
  }
  game::IntSO* levelCount() { return data->assets().Get<game::IntSO>("flow/level_count"); }
  int activeIndex() { return data->scenes().activeBuildIndex(); }
  /// The object at a scene path ("UI/PauseUI"), active or not.
  GameObject* Find(const std::string& path) {
    GameObject* at = nullptr;
    size_t begin = 0;
    while (begin <= path.size()) {
      size_t end = std::min(path.find('/', begin), path.size());
      const std::string name = path.substr(begin, end - begin);
      GameObject* next = nullptr;
      if (!at) {
        for (GameObject* root : Scene::Active()->RootObjects())
          if (root->name == name) next = root;
      } else {
        for (int i = 0; i < at->transform()->childCount() && !next; ++i)
          if (at->transform()->GetChild(i)->gameObject()->name == name)
            next = at->transform()->GetChild(i)->gameObject();
      }
      at = next;
      if (!at) break;
      begin = end + 1;
    }
    EXPECT_TRUE(at) << path;
    return at;
  }
  /// A finger taps the middle of a named button, as on a phone.
  void Tap(const std::string& name) {
    GameObject* go = Find(name);
    ASSERT_TRUE(go && go->activeInHierarchy()) << name << " is not on screen";
    ui.Layout();  // a canvas shown by the last tap has not been laid out yet
    engine::Rect r = engine::RectOf(go->GetComponent<engine::Component>())->worldRect();
    engine::Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
    engine::Input::TouchDown(3, at);
    Frames(1);
    engine::Input::TouchUp(3, at);
    Frames(1);
  }
  /// Runs frames until the scene with `index` is active and awake (at most `seconds` of frames).
  bool ArriveAt(int index, float seconds = 5.f) {
    for (int f = 0; f < int(seconds * 60) && (activeIndex() != index || data->scenes().swapping()); ++f) Frames(1);
    return activeIndex() == index && !data->scenes().swapping();
  }
  /// Runs frames until a scene other than `from` is active and awake (at most 200 frames).
  void LeaveScene(Scene* from) {
    for (int f = 0; f < 200 && (Scene::Active() == from || data->scenes().swapping()); ++f) Frames(1);
  }

  engine::PhysicsWorld physics{engine};
  engine::AnimationSystem animation{engine};
  engine::InputSystem input{engine};
  engine::UISystem ui{engine, engine::UISystem::Options{"", false}};
  std::unique_ptr<engine::GameData> data;
};

TEST_F(SceneFlow, TheMenuLeadsToTheTutorialAndBackAndPlayLoadsTheArena) {
  ASSERT_TRUE(data->LoadFirstScene("menu"));
  Frames(130);  // the opening fade is over
  EXPECT_FALSE(Find("UI/LoadingUI/LoadScreen")->activeSelf());
  Tap("UI/PlayUI/TheRest/Buttons/TutorialButton");
  EXPECT_EQ(activeIndex(), 0);  // behind the fade first
  EXPECT_TRUE(Find("UI/LoadingUI/LoadScreen")->activeSelf());
  ASSERT_TRUE(ArriveAt(SceneManager::kTutorial));
  EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.f);
  EXPECT_EQ(Scene::FindObjectOfType<game::LevelManager>()->currentIndex, SceneManager::kTutorial);
  Frames(130);
  Tap("UI/PlayUI/MenuButton");
  ASSERT_TRUE(ArriveAt(SceneManager::kMenu));
  Frames(130);
  Tap("UI/PlayUI/TheRest/Buttons/PlayButton");  // a new run: the counter is reset by the arena's manager
  EXPECT_TRUE(data->assets().Get<game::BooleanSO>("flow/reset_level")->Boolean);
  ASSERT_TRUE(ArriveAt(SceneManager::kArena));
  EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.f);
}

TEST_F(SceneFlow, TheSandboxFightPaysCoinsPausesWinsAndLoses) {
  ASSERT_TRUE(data->scenes().LoadScene(kSandbox));
  // The player's hit volumes raise the fighters' hit channel (the fighter template's wiring), which
  // the scene's listener hands to targeting and the combo.
  GameObject* player = Scene::FindGameObjectsWithTag("Player").at(0);
  Frames(130);
  Tap("UI/PlayUI/StartButton");

  // A real hit: the closest enemy stands in front of the player and takes the light attack.
  GameObject* enemy = Scene::FindGameObjectsWithTag("Enemy").at(0);
  enemy->transform()->SetPosition(player->transform()->position() + player->transform()->forward() * 1.2f);
  auto* combo = Scene::FindObjectOfType<game::ComboTextHandler>();
  for (int tries = 0; tries < 6 && combo->comboAmount == 0; ++tries) {
    Tap("UI/PlayUI/AttackButton");
    Frames(40);
  }
  ASSERT_GT(combo->comboAmount, 0) << "no hit landed";
  EXPECT_GT(engine::PlayerPrefs::GetInt("coins"), 0);
  const int coins = engine::PlayerPrefs::GetInt("coins");

  // Pause: scaled time stands, the menu's entrance runs.
  Tap("UI/PlayUI/PauseButton");
  EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.f);
  EXPECT_TRUE(Find("UI/PauseUI")->activeSelf());
  EXPECT_FALSE(Find("UI/PlayUI")->activeSelf());
  const float timer = combo->comboTimer;
  Frames(60);
  EXPECT_FLOAT_EQ(combo->comboTimer, timer);
  auto* anim = Scene::FindObjectOfType<game::PauseUIAnim>();
  EXPECT_EQ(anim->resumeButton->anchoredPosition(), engine::Vector2(150, 100));
  Tap("UI/PauseUI/Menu/OptionsButton");
  EXPECT_TRUE(Find("UI/OptionsUI")->activeSelf());
  Tap("UI/OptionsUI/BackButton");
  EXPECT_TRUE(Find("UI/PauseUI")->activeSelf());
  Frames(60);  // the buttons slide out again
  Tap("UI/PauseUI/Menu/ResumeButton");
  EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.f);
  EXPECT_TRUE(Find("UI/PlayUI")->activeSelf());

  // Win: the screen 1.5 s later, the counter one higher, the next level loads by itself.
  data->assets().Get<game::GameEvent>("events/level_won")->Raise();
  data->assets().Get<game::GameEvent>("events/level_won")->Raise();  // once only
  Tick(1.6f);
  EXPECT_TRUE(Find("UI/WinUI")->activeSelf());
  EXPECT_EQ(levelCount()->Integer, 1);
  Scene* won = Scene::Active();
  LeaveScene(won);
  ASSERT_NE(Scene::Active(), won);
  EXPECT_EQ(activeIndex(), kSandbox);
  EXPECT_EQ(levelCount()->Integer, 1);
  EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.f);

  // Death: the lose screen, and retry starts over with the counter cleared.
  Frames(130);
  data->assets().Get<game::GameEvent>("events/player_death")->Raise();
  Tick(1.6f);
  EXPECT_TRUE(Find("UI/LoseUI")->activeSelf());
  EXPECT_FALSE(Find("UI/PlayUI")->activeSelf());
  Scene* lost = Scene::Active();
  Tap("UI/LoseUI/RetryButton");
  LeaveScene(lost);
  ASSERT_NE(Scene::Active(), lost);
  EXPECT_EQ(levelCount()->Integer, 0);
  // The coins outlive the scenes and a restart.
  engine::PlayerPrefs::Reload();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("coins"), coins);
}

TEST_F(SceneFlow, AGamepadMovesTheFocusDownTheMenuAndPressesTutorial) {
  ASSERT_TRUE(data->LoadFirstScene("menu"));
  Frames(130);
  auto push = [&](engine::GamepadButton button) {
    engine::Input::SetGamepadButton(button, true);
    Frames(1);
    engine::Input::SetGamepadButton(button, false);
    Frames(1);
  };
  push(engine::GamepadButton::DpadDown);  // the first push focuses the first button
  auto* nav = Scene::FindObjectOfType<engine::FocusNavigator>();
  ASSERT_TRUE(nav && nav->focused());
  EXPECT_EQ(nav->focused()->name(), "PlayButton");
  push(engine::GamepadButton::DpadDown);
  EXPECT_EQ(nav->focused()->name(), "TutorialButton");
  push(engine::GamepadButton::South);
  ASSERT_TRUE(ArriveAt(SceneManager::kTutorial));
}

TEST_F(SceneFlow, BadRequestsLogOnceAndNeverLeaveTheScreenBlack) {
  ASSERT_TRUE(data->LoadFirstScene("tutorial"));
  Frames(130);
  auto* flow = Scene::FindObjectOfType<game::LevelManager>();
  testing_support::LogCapture log;
  flow->levelIndex = 42;
  flow->ToArena();
  Frames(200);
  EXPECT_TRUE(log.Contains("LevelManager: no scene has build index 42; staying in this scene"));
  EXPECT_FALSE(flow->loadingLevel);
  EXPECT_FALSE(Find("UI/LoadingUI/LoadScreen")->activeSelf());
  EXPECT_EQ(activeIndex(), SceneManager::kTutorial);

  // Two requests in a row start one load.
  flow->ToMenu();
  flow->ToMenu();
  Scene* before = Scene::Active();
  int swaps = 0;
  for (int f = 0; f < 300; ++f) {
    Frames(1);
    if (Scene::Active() != before) ++swaps, before = Scene::Active();
  }
  EXPECT_EQ(swaps, 1);
  EXPECT_EQ(activeIndex(), SceneManager::kMenu);
}

TEST_F(SceneFlow, AManagerWithoutCanvasHelperOrCanvasesSaysSo) {
  testing_support::LogCapture log;
  auto* flow = scene->CreateGameObject("Flow")->AddComponent<game::LevelManager>();
  Frames(1);
  EXPECT_EQ(log.Count("LevelManager on 'Flow': the scene has no CanvasHelper; scene changes load without a fade"), 1u);
  flow->Lose();
  flow->Lose();
  Tick(1.6f);
  EXPECT_TRUE(log.Contains("LevelManager: the level is already lost; the second loss is ignored"));
  EXPECT_TRUE(log.Contains("LevelManager: the scene has no active canvas named \"PlayUI\""));
}

}  // namespace
