// The shipped tutorial: one instruction at a time, each at least 6 s, the next touch or
// Escape moves on, and the scene returns to the menu 7 s into the last stage.
#include <gtest/gtest.h>

#include "app/RegisterAllTypes.h"
#include "flow/TutorialManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/scene/GameData.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UISystem.h"
#include "support/EngineFixture.h"

namespace {

using engine::Scene;
using Stage = game::TutorialManager::tutorialStages;

class Tutorial : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterAllTypes();
    data = std::make_unique<engine::GameData>(engine, BRAWLER_ASSET_DIR, dataDir.string());
    ASSERT_TRUE(data->LoadFirstScene("tutorial"));
    Frames(1);
    tutorial = Scene::FindObjectOfType<game::TutorialManager>();
    ASSERT_TRUE(tutorial);
  }
  void TearDown() override {
    data.reset();
    EngineTest::TearDown();
  }
  bool Shown(const std::string& name) {
    return Scene::Find("UI")->transform()->Find("PlayUI/" + name)->gameObject()->activeSelf();
  }
  void Escape() {
    engine::Input::PressKey(engine::KeyCode::Escape);
    Frames(1);
    engine::Input::ReleaseKey(engine::KeyCode::Escape);
    Frames(1);
  }

  engine::InputSystem input{engine};
  engine::UISystem ui{engine, engine::UISystem::Options{"", false}};
  std::unique_ptr<engine::GameData> data;
  game::TutorialManager* tutorial = nullptr;
};

TEST_F(Tutorial, EscapeMovesOnOnlyAfterTheGateAndTheActionButtonsComeWithTheAttack) {
  EXPECT_TRUE(Shown("JoystickText"));
  EXPECT_FALSE(Shown("ActionButtons"));
  Tick(3.f);
  Escape();  // inside the 6 s gate: nothing
  EXPECT_EQ(tutorial->tutorialStage, Stage::joystick);
  Tick(3.2f);
  Escape();
  EXPECT_EQ(tutorial->tutorialStage, Stage::actions);
  EXPECT_FALSE(Shown("JoystickText"));
  EXPECT_TRUE(Shown("AttackText"));
  EXPECT_TRUE(Shown("ActionButtons"));
  Escape();  // the gate starts again
  EXPECT_EQ(tutorial->tutorialStage, Stage::actions);
}

TEST_F(Tutorial, AHeldTouchWalksThroughTheStagesAndTheSceneReturnsToTheMenu) {
  engine::Input::TouchDown(1, {40, 40});
  const char* texts[] = {"JoystickText", "AttackText", "DodgeText", "BlockText", "ParryText", "SettingsText"};
  for (int stage = 1; stage <= 5; ++stage) {
    Tick(6.05f);
    EXPECT_EQ(int(tutorial->tutorialStage), stage);
    EXPECT_TRUE(Shown(texts[stage]));
    EXPECT_FALSE(Shown(texts[stage - 1]));
  }
  engine::Input::TouchUp(1, {40, 40});
  // 7 s into the last stage the fade starts; the menu follows 2 s later.
  Tick(6.5f);
  EXPECT_EQ(data->scenes().activeBuildIndex(), engine::SceneManager::kTutorial);
  for (int f = 0; f < 60 * 4 && data->scenes().activeBuildIndex() != engine::SceneManager::kMenu; ++f) Frames(1);
  EXPECT_EQ(data->scenes().activeBuildIndex(), engine::SceneManager::kMenu);
}

}  // namespace
