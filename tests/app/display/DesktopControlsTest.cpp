// A person at a desktop window fights with the keys and mouse; the bot and
// touch screens keep the on-screen joystick. Skips where no window can be opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/App.h"
#include "platform/core/Scene.h"
#include "player/PlayerMovement.h"

namespace {

// One way of starting the game and the control mode it must lead to. `name` also goes into the
// folder name, so the cases don't share saves or screenshots.
struct ControlsCase {
  const char* name;
  bool touch;
  bool autoplay;
  bool expectKeyboard;
};

class DesktopControls : public testing::TestWithParam<ControlsCase> {};

TEST_P(DesktopControls, PlayerMoverModeFollowsThePlatform) {
  const ControlsCase& c = GetParam();
  const auto dir = std::filesystem::temp_directory_path() / (std::string("brawler-controls-") + c.name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);

  game::AppOptions options;
  options.scene = "sandbox";
  options.host.seed = 1;
  options.host.frames = 3;
  options.host.screenshot = (dir / "shot.png").string();  // only a windowed run can take it
  options.host.dataDir = (dir / "data").string();
  options.touchControls = c.touch;
  options.autoplay = c.autoplay;
  int movers = 0, keyboard = 0;
  // Called from within RunApp while the scene's objects still exist; the counts are kept in locals
  // because the movers can't be examined after the run.
  options.host.onLastFrame = [&] {
    for (game::PlayerMovement* m : engine::Scene::FindObjectsOfType<game::PlayerMovement>(true)) {
      ++movers;
      // Adds 1 for a mover in keyboard mode and 0 otherwise.
      keyboard += m->isKeyboard;
    }
  };
  testing::internal::CaptureStdout();
  int code = game::RunApp(options);
  testing::internal::GetCapturedStdout();
  // Skips only if the run failed and left no picture; a failed run that did save one goes on to
  // the checks.
  if (code != 0 && !std::filesystem::exists(options.host.screenshot)) GTEST_SKIP() << "no window could be opened";
  // Without this, a scene with no mover would pass the touch and bot cases, where 0 is the
  // expected count.
  ASSERT_GE(movers, 1);
  EXPECT_EQ(keyboard, c.expectKeyboard ? movers : 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, DesktopControls,
                         testing::Values(ControlsCase{"window", false, false, true},
                                         ControlsCase{"touch", true, false, false},
                                         ControlsCase{"bot", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
