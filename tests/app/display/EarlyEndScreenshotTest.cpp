// A screenshot run that ends before its frame count (the bot's run is over, or
// the time limit) still saves its last frame and exits 0. Skips where no window
// can be opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/App.h"

namespace {

TEST(EarlyEndScreenshot, SavesTheLastFrameAndExitsZero) {
  const auto dir = std::filesystem::temp_directory_path() / "brawler-early-shot";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);

  game::AppOptions options;
  options.scene = "sandbox";
  options.autoplay = true;
  options.host.seed = 3;
  options.host.frames = 100000;  // far past the end of the run
  options.host.maxSeconds = 1.f;
  options.host.screenshot = (dir / "last.png").string();
  options.host.dataDir = (dir / "data").string();
  game::AppResult result;
  testing::internal::CaptureStdout();
  int code = game::RunApp(options, &result);
  testing::internal::GetCapturedStdout();
  if (code != 0 && !std::filesystem::exists(options.host.screenshot)) {
    // Without a window nothing is drawn, so there is no frame to save.
    if (result.frames == 0) GTEST_SKIP() << "no window could be opened";
  }
  EXPECT_EQ(code, 0);
  EXPECT_LT(result.frames, options.host.frames);
  ASSERT_TRUE(std::filesystem::exists(options.host.screenshot));
  EXPECT_GT(std::filesystem::file_size(options.host.screenshot), 1000u);
}

}  // namespace
