// The bot fights through the sandbox headless, as `brawler --headless --autoplay
// --scene sandbox` does: it must kill enemies and the run must stay clean.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/core/Log.h"

namespace {

// Gathers suspicious log lines for as long as it lives. The listener holds `this`, so the object
// must stay where it was built, and the destructor removes the listener before `bad` is destroyed.
struct Lines {
  Lines() {
    id = engine::AddLogListener([this](engine::LogLevel level, const std::string& line) {
      // Matching "rror" catches both "Error" and "error" at whatever level they are logged; a
      // warning counts whatever its text says.
      if (level == engine::LogLevel::Warning || line.find("rror") != std::string::npos) bad.push_back(line);
    });
  }
  ~Lines() { engine::RemoveLogListener(id); }
  int id;
  std::vector<std::string> bad;
};

// Clears what an earlier run left under this name and returns the path without creating the
// folder, so a run begins with no saved progress.
std::filesystem::path FreshDataDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("brawler-app-test-" + name);
  std::filesystem::remove_all(dir);
  return dir;
}

class AutoplaySandbox : public ::testing::TestWithParam<uint64_t> {};

TEST_P(AutoplaySandbox, BotKillsEnemiesAndNothingGoesWrong) {
  engine::AppOptions options;
  options.headless = true;
  options.autoplay = true;
  options.scene = "sandbox";
  options.seed = GetParam();
  options.maxSeconds = 90.f;
  options.dataDir = FreshDataDir("autoplay-" + std::to_string(GetParam())).string();
  // Declared before RunApp so that lines logged during startup are caught as well.
  Lines log;
  engine::AppResult result;
  EXPECT_EQ(engine::RunApp(options, &result), 0);

  EXPECT_TRUE(result.autoplay);
  EXPECT_GT(result.kills, 0) << engine::AutoplaySummary(result);
  EXPECT_LE(result.deaths, 1);
  EXPECT_GT(result.frames, 0);
  // A run that ends early did so because one side was wiped out.
  if (result.frames < 90 * 60 - 1) {
    // The limit is 90 seconds at 60 frames a second, 5400 frames, less one frame of slack. A run
    // of 5399 frames counts as full length; one of 5398 must show a won level or a death.
    EXPECT_TRUE(result.levelsWon == 1 || result.deaths == 1);
  }
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(log.bad.empty()) << log.bad.size() << " bad lines, first: " << log.bad.front();
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutoplaySandbox, ::testing::Values(1u, 7u, 42u));

// Same seed, same fight: the soak run is only a balance check if it repeats.
TEST(AutoplayRepeat, SameSeedPlaysTheSameRun) {
  // Each call gets a folder of its own, so the second run can't load saves the first one made and
  // drift away from it.
  auto run = [](const std::string& name) {
    engine::AppOptions options;
    options.headless = true;
    options.autoplay = true;
    options.scene = "sandbox";
    options.seed = 5;
    options.maxSeconds = 20.f;
    options.dataDir = FreshDataDir(name).string();
    engine::AppResult result;
    engine::RunApp(options, &result);
    return result;
  };
  engine::AppResult a = run("repeat-a"), b = run("repeat-b");
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_EQ(a.kills, b.kills);
  EXPECT_EQ(a.deaths, b.deaths);
}

TEST(AutoplaySummaryLine, NamesEveryCountInOrder) {
  engine::AppResult r;
  r.levelsWon = 1, r.kills = 6, r.deaths = 0, r.coins = 21, r.frames = 3000, r.meanMs = 1.25, r.worstMs = 9.5;
  EXPECT_EQ(engine::AutoplaySummary(r),
            "autoplay: levels_won=1 kills=6 deaths=0 coins=21 frames=3000 mean_ms=1.250 worst_ms=9.500");
}

TEST(AppCommandLine, SandboxAndTimeLimit) {
  // `stops` means the parser returned an exit code. The loop moves on after checking that, so
  // `scene` and `maxSeconds` are compared only for accepted rows.
  struct Case {
    std::vector<std::string> args;
    bool stops;
    std::string scene;
    float maxSeconds;
  };
  const Case cases[] = {
      {{"--headless", "--autoplay", "--scene", "sandbox", "--seed", "4", "--max-seconds", "30"}, false, "sandbox", 30},
      {{"--scene", "sandbox"}, false, "sandbox", 0},
      {{"--max-seconds", "-1"}, true, "menu", 0},
      {{"--scene", "nowhere"}, true, "menu", 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> storage = {"brawler"};
    storage.insert(storage.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `storage`, so all arguments are inserted first;
    // growing the vector afterwards could leave them dangling.
    for (auto& s : storage) argv.push_back(s.data());
    engine::AppOptions o;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto code = engine::ParseCommandLine(int(argv.size()), argv.data(), o);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(code.has_value(), c.stops) << c.args.back();
    if (c.stops) continue;
    EXPECT_EQ(o.scene, c.scene);
    EXPECT_FLOAT_EQ(o.maxSeconds, c.maxSeconds);
  }
}

}  // namespace
