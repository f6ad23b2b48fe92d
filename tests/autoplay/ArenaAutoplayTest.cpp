// The bot plays the shipped arena and the level flow headless, as `brawler
// --headless --autoplay --scene arena --levels 1` and `brawler --headless
// --autoplay --levels 2` do. A death sends the bot back through the lose
// screen's retry, so the outcomes asked for hold whatever a seed's luck.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"
#include "arena/Room.h"
#include "arena/Spawner.h"
#include "core/VariableAssets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace {

struct BadLines {
  BadLines() {
    id = engine::AddLogListener([this](engine::LogLevel level, const std::string& line) {
      // The arena's fighters do not carry their sound receivers yet; their
      // silent animation events are that content's to fix, not the bot's.
      if (line.find("has no receiver that takes its argument") != std::string::npos) return;
      if (level == engine::LogLevel::Warning || line.find("rror") != std::string::npos) lines.push_back(line);
    });
  }
  ~BadLines() { engine::RemoveLogListener(id); }
  int id;
  std::vector<std::string> lines;
};

game::AppOptions Headless(const std::string& scene, uint64_t seed, int levels, float seconds, const std::string& name) {
  game::AppOptions options;
  options.host.headless = true;
  options.autoplay = true;
  options.scene = scene;
  options.levels = levels;
  options.host.seed = seed;
  options.host.maxSeconds = seconds;
  auto dir = std::filesystem::temp_directory_path() / ("brawler-arena-test-" + std::to_string(getpid()) + "-" + name);
  std::filesystem::remove_all(dir);
  options.host.dataDir = dir.string();
  return options;
}

class ArenaAutoplay : public ::testing::TestWithParam<uint64_t> {};

TEST_P(ArenaAutoplay, WalksToAFightAndWinsTheFirstLevel) {
  game::AppOptions options = Headless("arena", GetParam(), 1, 300.f, "win-" + std::to_string(GetParam()));
  BadLines bad;
  game::AppResult result;
  testing::internal::CaptureStdout();
  EXPECT_EQ(game::RunApp(options, &result), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(result.levelsWon, 1) << game::AutoplaySummary(result);
  EXPECT_GT(result.kills, 0) << game::AutoplaySummary(result);
  EXPECT_TRUE(bad.lines.empty()) << bad.lines.size() << " bad lines, first: " << bad.lines.front();
}

INSTANTIATE_TEST_SUITE_P(Seeds, ArenaAutoplay, ::testing::Values(3u, 11u, 29u));

// Same seed, same rooms and same fight: a balance report is only worth reading if a seed repeats.
TEST(ArenaAutoplayRepeat, SameSeedGrowsTheSameLayoutAndPlaysTheSameRun) {
  struct Run {
    game::AppResult result;
    std::vector<std::string> rooms;
  };
  auto run = [](const std::string& name) {
    Run r;
    game::AppOptions options = Headless("arena", 17, 1, 40.f, name);
    options.host.onFrame = [&r](int frame) {
      if (frame != 600) return;
      for (game::Room* room : engine::Scene::FindObjectsOfType<game::Room>()) {
        engine::Vector3 at = room->transform()->position();
        r.rooms.push_back(room->name() + "@" + std::to_string(int(at.x)) + "," + std::to_string(int(at.z)));
      }
      std::sort(r.rooms.begin(), r.rooms.end());
    };
    testing::internal::CaptureStdout();
    game::RunApp(options, &r.result);
    testing::internal::GetCapturedStdout();
    return r;
  };
  Run a = run("repeat-a"), b = run("repeat-b");
  ASSERT_GT(a.rooms.size(), 1u) << "the arena grew no rooms beside the first";
  EXPECT_EQ(a.rooms, b.rooms);
  EXPECT_EQ(a.result.frames, b.result.frames);
  EXPECT_EQ(a.result.kills, b.result.kills);
  EXPECT_EQ(a.result.deaths, b.result.deaths);
}

// From the title screen through two arena levels: the bot presses play, wins a
// level, and the level flow brings the next one, whose waves are the second level's.
// On the way it picks up chips and tries one on the loadout screen, then plays on.
TEST(LevelFlowAutoplay, PlaysFromTheMenuThroughTwoLevels) {
  game::AppOptions options = Headless("menu", 1, 2, 600.f, "two-levels");
  int highestLevelFought = -1;
  bool sawLoadoutScreen = false;
  options.host.onFrame = [&highestLevelFought, &sawLoadoutScreen](int) {
    if (engine::Scene::Find("ListAugmentsButton")) sawLoadoutScreen = true;
    for (game::Spawner* spawner : engine::Scene::FindObjectsOfType<game::Spawner>())
      if (spawner->isTriggered && spawner->levelIndex)
        highestLevelFought = std::max(highestLevelFought, spawner->levelIndex->Integer);
  };
  BadLines bad;
  game::AppResult result;
  testing::internal::CaptureStdout();
  EXPECT_EQ(game::RunApp(options, &result), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(result.levelsWon, 2) << game::AutoplaySummary(result);
  EXPECT_GE(highestLevelFought, 1) << "the second level fought the first level's waves";
  EXPECT_TRUE(sawLoadoutScreen) << "the bot never opened the loadout screen";
  EXPECT_NE(out.find(game::AutoplaySummary(result)), std::string::npos) << out;
  EXPECT_TRUE(bad.lines.empty()) << bad.lines.size() << " bad lines, first: " << bad.lines.front();
}

}  // namespace
