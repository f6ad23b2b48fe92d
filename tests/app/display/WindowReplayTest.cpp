// A person's run in a window (real frame times, the keyboard, a scene change)
// replays headless to the same end. Skips where no window can be opened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/App.h"
#include "app/DataVersion.h"
#include "platform/host/ReplayFile.h"
#include "platform/input/Input.h"

namespace {

TEST(WindowReplay, APersonsWindowedRunReplaysHeadlessToTheSameState) {
  const auto dir = std::filesystem::temp_directory_path() / ("brawler-window-replay-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string recording = (dir / "person.replay").string();

  game::AppOptions person;
  person.host.seed = 8;
  person.host.frames = 240;
  person.host.dataDir = (dir / "data").string();
  person.recordFile = recording;
  // Play on the title screen, then walk and swing with the keys and the mouse.
  person.host.onFrame = [](int frame) {
    using engine::Input;
    using engine::KeyCode;
    if (frame == 20) Input::PressKey(KeyCode::Return);
    if (frame == 23) Input::ReleaseKey(KeyCode::Return);
    if (frame == 150) Input::PressKey(KeyCode::W);
    if (frame == 190) Input::PressKey(KeyCode::D);
    if (frame == 200) Input::PressMouseButton(engine::MouseButton::Left);
    if (frame == 203) Input::ReleaseMouseButton(engine::MouseButton::Left);
    if (frame == 220) Input::ReleaseKey(KeyCode::W);
  };
  game::AppResult played;
  testing::internal::CaptureStdout();
  ASSERT_EQ(game::RunApp(person, &played), 0);
  testing::internal::GetCapturedStdout();
  std::string error;
  auto replay = engine::LoadReplay(recording, game::DataVersion(), &error);
  ASSERT_TRUE(replay) << error;
  if (!replay->windowed) GTEST_SKIP() << "no window could be opened";

  game::AppOptions again;
  again.host.headless = true;
  again.replayFile = recording;
  game::AppResult replayed;
  testing::internal::CaptureStdout();
  EXPECT_EQ(game::RunApp(again, &replayed), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(replayed.frames, played.frames);
  EXPECT_EQ(replayed.stateHash, played.stateHash);
  std::filesystem::remove_all(dir);
}

}  // namespace
