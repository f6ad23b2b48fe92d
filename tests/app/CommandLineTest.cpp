// The command line: what it accepts, what it refuses (with a short line and a
// non-zero exit), and the autoplay summary line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/App.h"

namespace {

// An empty `code` means the arguments were accepted and the game may run; a value is the exit code
// to stop with. `errors` holds what the parser wrote to stderr.
struct Parsed {
  std::optional<int> code;
  game::AppOptions options;
  std::string errors;
};

// Builds an argv as main would get it, with the program name in front, and parses into fresh
// options so that no field carries over between calls.
Parsed Parse(const std::vector<std::string>& args) {
  std::vector<std::string> storage = {"brawler"};
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : storage) argv.push_back(s.data());
  Parsed p;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  p.code = game::ParseCommandLine(int(argv.size()), argv.data(), p.options);
  testing::internal::GetCapturedStdout();
  // Both captures must be ended before returning, because gtest allows one capture of each stream
  // at a time and the next Parse starts new ones. The stdout text is dropped.
  p.errors = testing::internal::GetCapturedStderr();
  return p;
}

TEST(AppCommandLine, AcceptedOptionsLandInTheRightFields) {
  Parsed p = Parse({"--headless", "--autoplay", "--scene", "sandbox", "--seed", "18446744073709551615", "--max-seconds",
                    "30", "--levels", "3", "--frames", "0"});
  ASSERT_FALSE(p.code.has_value()) << p.errors;
  EXPECT_TRUE(p.options.host.headless);
  EXPECT_TRUE(p.options.autoplay);
  EXPECT_EQ(p.options.scene, "sandbox");
  // This is 2^64 - 1, the largest seed that fits in 64 bits; the refusal test below tries the
  // number one higher.
  EXPECT_EQ(p.options.host.seed, std::optional<uint64_t>(18446744073709551615ull));
  EXPECT_FLOAT_EQ(p.options.host.maxSeconds, 30.f);
  EXPECT_EQ(p.options.levels, 3);

  Parsed bare = Parse({"--scene", "sandbox"});
  ASSERT_FALSE(bare.code.has_value());
  // Without --seed the field stays empty, which keeps "no seed given" apart from a seed of 0.
  EXPECT_FALSE(bare.options.host.seed.has_value());
  EXPECT_FLOAT_EQ(bare.options.host.maxSeconds, 0.f);
  EXPECT_EQ(bare.options.levels, 1);
}

TEST(AppCommandLine, FaultsAreRefusedWithAShortLine) {
  // Each row is one option and its value, and the loop reads exactly those two entries. 1e39 is a
  // fine double but exceeds the largest float, about 3.4e38, so it must be caught before
  // narrowing.
  const std::vector<std::vector<std::string>> faults = {
      {"--max-seconds", "-1"},  {"--max-seconds", "nan"},
      {"--max-seconds", "inf"}, {"--max-seconds", "1e39"},  // past a float
      {"--seed", "-1"},         {"--seed", "18446744073709551616"},
      {"--seed", ""},           {"--seed", "12abc"},
      {"--frames", "-3"},       {"--frames", "99999999999"},
      {"--levels", "0"},        {"--levels", "two"},
      {"--scene", "nowhere"},
  };
  for (const auto& args : faults) {
    Parsed p = Parse(args);
    const std::string what = args[0] + " '" + args[1] + "'";
    // Must be an ASSERT: the next check dereferences the code, which is empty if the fault was
    // accepted.
    ASSERT_TRUE(p.code.has_value()) << what << " was accepted";
    EXPECT_NE(*p.code, 0) << what;
    EXPECT_FALSE(p.errors.empty()) << what;
    // Short: no bound spelled out in full (the largest double has 309 digits).
    EXPECT_LT(p.errors.size(), 300u) << what << ": " << p.errors;
  }
}

TEST(AutoplaySummaryLine, NamesEveryCountInOrder) {
  game::AppResult r;
  r.levelsWon = 1, r.kills = 6, r.deaths = 0, r.coins = 21, r.frames = 3000, r.meanMs = 1.25, r.worstMs = 9.5;
  EXPECT_EQ(game::AutoplaySummary(r),
            "autoplay: levels_won=1 kills=6 deaths=0 coins=21 frames=3000 mean_ms=1.250 worst_ms=9.500");
}

}  // namespace
