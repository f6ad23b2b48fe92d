// The bot fights through the sandbox headless, as `brawler --headless --autoplay
// --scene sandbox` does: it must kill enemies and the run must stay clean.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"
#include "core/EntityStats.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace {

struct Lines {
  Lines() {
    id = engine::AddLogListener([this](engine::LogLevel level, const std::string& line) {
      if (level == engine::LogLevel::Warning || line.find("rror") != std::string::npos) bad.push_back(line);
    });
  }
  ~Lines() { engine::RemoveLogListener(id); }
  int id;
  std::vector<std::string> bad;
};

std::filesystem::path FreshDataDir(const std::string& name) {
  // One folder per test process: runs of other checkouts on this machine must not share it.
  auto dir = std::filesystem::temp_directory_path() / ("brawler-app-test-" + std::to_string(getpid()) + "-" + name);
  std::filesystem::remove_all(dir);
  return dir;
}

class AutoplaySandbox : public ::testing::TestWithParam<uint64_t> {};

TEST_P(AutoplaySandbox, BotKillsEnemiesAndNothingGoesWrong) {
  game::AppOptions options;
  options.host.headless = true;
  options.autoplay = true;
  options.scene = "sandbox";
  options.host.seed = GetParam();
  options.host.maxSeconds = 90.f;
  options.host.dataDir = FreshDataDir("autoplay-" + std::to_string(GetParam())).string();
  Lines log;
  game::AppResult result;
  EXPECT_EQ(game::RunApp(options, &result), 0);

  EXPECT_TRUE(result.autoplay);
  EXPECT_GT(result.kills, 0) << game::AutoplaySummary(result);
  EXPECT_GT(result.frames, 0);
  // A death is retried from the lose screen, so a run that ends early did so on a won level.
  if (result.frames < 90 * 60 - 1) {
    EXPECT_EQ(result.levelsWon, 1) << game::AutoplaySummary(result);
  }
  EXPECT_TRUE(log.bad.empty()) << log.bad.size() << " bad lines, first: " << log.bad.front();
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutoplaySandbox, ::testing::Values(1u, 7u, 42u));

// Same seed, same fight: the soak run is only a balance check if it repeats.
TEST(AutoplayRepeat, SameSeedPlaysTheSameRun) {
  auto run = [](const std::string& name) {
    game::AppOptions options;
    options.host.headless = true;
    options.autoplay = true;
    options.scene = "sandbox";
    options.host.seed = 5;
    options.host.maxSeconds = 20.f;
    options.host.dataDir = FreshDataDir(name).string();
    game::AppResult result;
    game::RunApp(options, &result);
    return result;
  };
  game::AppResult a = run("repeat-a"), b = run("repeat-b");
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_EQ(a.kills, b.kills);
  EXPECT_EQ(a.deaths, b.deaths);
  EXPECT_EQ(a.stateHash, b.stateHash);
}

// The end-of-run hash sees a fighter's health: one hit point taken off an enemy
// just before the end makes another hash, and the line is printed on every run.
TEST(StateHash, AHitPointLessIsAnotherState) {
  auto run = [](bool hurt, std::string* out) {
    game::AppOptions options;
    options.host.headless = true;
    options.scene = "sandbox";
    options.host.seed = 9;
    options.host.frames = 120;
    options.host.dataDir = FreshDataDir(hurt ? "hash-hurt" : "hash-whole").string();
    options.host.onFrame = [hurt](int frame) {
      if (!hurt || frame != 100) return;
      for (engine::GameObject* enemy : engine::Scene::FindGameObjectsWithTag("Enemy"))
        if (auto* stats = enemy->GetComponent<game::EntityStats>()) {
          stats->health -= 1;
          return;
        }
    };
    game::AppResult result;
    testing::internal::CaptureStdout();
    EXPECT_EQ(game::RunApp(options, &result), 0);
    *out = testing::internal::GetCapturedStdout();
    return result.stateHash;
  };
  std::string whole, hurt;
  uint64_t a = run(false, &whole), b = run(false, &whole), c = run(true, &hurt);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  char line[40];
  std::snprintf(line, sizeof line, "state_hash=%016llx\n", static_cast<unsigned long long>(c));
  EXPECT_NE(hurt.find(line), std::string::npos) << hurt;
}

// --levels: the sandbox has one level, so a run asked for two goes on past the
// cleared room to its time limit, while one asked for one ends at the clear. The
// room is cleared for the bot a few seconds into the fight (through the real
// damage path), so the test holds whatever the bot's luck with a seed.
TEST(AutoplayLevels, TheRunEndsOnlyOnceTheLevelsAskedForAreWon) {
  auto run = [](int levels) {
    game::AppOptions options;
    options.host.headless = true;
    options.autoplay = true;
    options.scene = "sandbox";
    options.host.seed = 42;
    options.host.maxSeconds = 60.f;
    options.levels = levels;
    options.host.dataDir = FreshDataDir("levels-" + std::to_string(levels)).string();
    options.host.onFrame = [](int frame) {
      if (frame != 360) return;
      for (engine::GameObject* enemy : engine::Scene::FindGameObjectsWithTag("Enemy"))
        if (auto* stats = enemy->GetComponent<game::EntityStats>(); stats && stats->health > 0)
          stats->DealHealthDamage(stats->health);
    };
    game::AppResult result;
    testing::internal::CaptureStdout();
    EXPECT_EQ(game::RunApp(options, &result), 0);
    testing::internal::GetCapturedStdout();
    return result;
  };
  game::AppResult one = run(1);
  ASSERT_EQ(one.levelsWon, 1) << "the cleared sandbox did not count as a won level: " << game::AutoplaySummary(one);
  EXPECT_LT(one.frames, 60 * 60 - 1);
  game::AppResult two = run(2);
  EXPECT_EQ(two.levelsWon, 1) << game::AutoplaySummary(two);
  EXPECT_GT(two.frames, one.frames);
  if (two.deaths == 0) { EXPECT_GE(two.frames, 60 * 60 - 1) << "ended before its time limit"; }
}

}  // namespace
