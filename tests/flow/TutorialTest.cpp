// The shipped tutorial: one instruction at a time, each at least 6 s, the next touch or
// Escape moves on, and the scene returns to the menu 7 s into the last stage.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/App.h"
#include "app/RegisterAllTypes.h"
#include "core/EntityActionHolder.h"
#include "core/EntityStats.h"
#include "core/GameStateManager.h"
#include "flow/TutorialManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/scene/GameData.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UISystem.h"
#include "player/PlayerMovement.h"
#include "support/EngineFixture.h"

namespace {

using engine::Scene;
using Stage = game::TutorialManager::tutorialStages;

// Runs the tutorial scene on the fixture's own engine. The input and UI systems are members, so
// they already exist when SetUp loads the scene.
class Tutorial : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    // Types are registered before the scene loads, and one frame runs before the lookup. A failed
    // assertion here makes gtest skip the test body, so the tests can use tutorial without
    // checking it.
    EngineTest::SetUp();
    game::RegisterAllTypes();
    data = std::make_unique<engine::GameData>(engine, BRAWLER_ASSET_DIR, dataDir.string());
    ASSERT_TRUE(data->LoadFirstScene("tutorial"));
    Frames(1);
    tutorial = Scene::FindObjectOfType<game::TutorialManager>();
    ASSERT_TRUE(tutorial);
  }
  void TearDown() override {
    // GameData was built on the fixture's engine, so it is released before the base tears down.
    // The plain tutorial pointer must not be used after this.
    data.reset();
    EngineTest::TearDown();
  }
  bool Shown(const std::string& name) {
    // activeSelf reads the object's own flag, not its parents' state. The lookups are used
    // unchecked, so name has to be a child of PlayUI.
    return Scene::Find("UI")->transform()->Find("PlayUI/" + name)->gameObject()->activeSelf();
  }
  // Holds the key for one frame and leaves it up for another, so each call is a fresh press and
  // costs two frames.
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
  // 3 s and 3.2 s add up to more than the 6 s gate, so this press is the first one that can count.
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
  // The finger stays down through all five changes, so a held touch has to count again each time
  // the gate opens.
  engine::Input::TouchDown(1, {40, 40});
  const char* texts[] = {"JoystickText", "AttackText", "DodgeText", "BlockText", "ParryText", "SettingsText"};
  for (int stage = 1; stage <= 5; ++stage) {
    // Each round lasts just over the 6 s gate, so exactly one stage passes. The texts are indexed
    // by stage: in round 1 AttackText is on and JoystickText is off again.
    Tick(6.05f);
    EXPECT_EQ(int(tutorial->tutorialStage), stage);
    EXPECT_TRUE(Shown(texts[stage]));
    EXPECT_FALSE(Shown(texts[stage - 1]));
  }
  // With the finger lifted, the last stage has to end by itself.
  engine::Input::TouchUp(1, {40, 40});
  // 7 s into the last stage the fade starts; the menu follows 2 s later.
  Tick(6.5f);
  // A little over 6.5 s of the last stage have passed, short of its 7 s, so the tutorial must
  // still be the active scene.
  EXPECT_EQ(data->scenes().activeBuildIndex(), engine::SceneManager::kTutorial);
  // Stops on the first frame in the menu. The limit of 240 frames turns a scene that never changes
  // into a failed check instead of an endless loop.
  for (int f = 0; f < 60 * 4 && data->scenes().activeBuildIndex() != engine::SceneManager::kMenu; ++f) Frames(1);
  EXPECT_EQ(data->scenes().activeBuildIndex(), engine::SceneManager::kMenu);
}

// The room around the instructions, in the running game: the player walks from the first
// frame, and the three practice partners come and swing at it without hurting it.
TEST(TutorialRoom, ThePlayerWalksAndThePracticePartnersSwingWithoutHurting) {
  game::AppOptions options;
  options.host.headless = true;
  options.scene = "tutorial";
  options.host.seed = 3;
  options.host.frames = 60 * 14;
  // The process id keeps test processes running side by side apart, and the folder is cleared both
  // before and after the run.
  const auto dir = std::filesystem::temp_directory_path() / ("brawler-tutorial-room-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  options.host.dataDir = dir.string();
  // These start at 0, so a run that never samples frame 10 fails the counts below.
  size_t players = 0, partners = 0;
  float walked = 0.f, startX = 0.f;
  int swings = 0, health = -1, shield = -1, healthAfter = -1, shieldAfter = -1;
  bool playing = false;
  // Player and components are looked up anew every frame, and frames without them are skipped. The
  // locals are captured by reference and read once RunApp has returned.
  options.host.onFrame = [&](int frame) {
    auto found = Scene::FindGameObjectsWithTag("Player");
    game::PlayerMovement* mover = found.empty() ? nullptr : found[0]->GetComponent<game::PlayerMovement>();
    auto* stats = found.empty() ? nullptr : found[0]->GetComponent<game::EntityStats>();
    if (!mover || !stats) return;
    // Takes the starting values, then holds D for 30 frames to measure the distance walked along
    // x.
    if (frame == 10) {
      players = found.size();
      partners = Scene::FindGameObjectsWithTag("Enemy").size();
      playing = game::GameStateManager::IsPlaying();
      health = stats->health;
      shield = stats->shield;
      mover->isKeyboard = true;
      startX = mover->transform()->position().x;
      engine::Input::PressKey(engine::KeyCode::D);
    }
    if (frame == 40) {
      engine::Input::ReleaseKey(engine::KeyCode::D);
      walked = mover->transform()->position().x - startX;
    }
    // Counts active slots per frame, not separate swings: one swing active for ten frames adds
    // ten. Only zero or more than zero means anything.
    if (frame > 40)
      for (auto* partner : Scene::FindGameObjectsWithTag("Enemy"))
        for (auto* slot : partner->GetComponents<game::EntityActionHolder>())
          if (slot->state == game::EntityActionHolder::AbilityState::active) ++swings;
    // Overwritten on each frame that has a player, so the last such frame's values remain.
    healthAfter = stats->health;
    shieldAfter = stats->shield;
  };
  testing::internal::CaptureStdout();
  EXPECT_EQ(game::RunApp(options), 0);
  testing::internal::GetCapturedStdout();
  std::filesystem::remove_all(dir);
  EXPECT_EQ(players, 1u);
  EXPECT_EQ(partners, 3u);
  EXPECT_TRUE(playing) << "the room is live from the start";
  EXPECT_GT(walked, 1.f);
  EXPECT_GT(swings, 0) << "the partners come and swing";
  EXPECT_EQ(healthAfter, health);
  EXPECT_EQ(shieldAfter, shield);
}

}  // namespace
