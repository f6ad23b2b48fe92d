// Replays: a recorded run played again ends on the recorded state, and a file
// that cannot be played is refused with one line and its own exit code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/DataVersion.h"
#include "platform/core/Log.h"
#include "platform/host/ReplayFile.h"

namespace {

namespace fs = std::filesystem;

// Keeps the warnings logged during its lifetime, so it is created just before the run under test.
// The listener points at this object, which must therefore not be copied or moved.
struct Warnings {
  Warnings() {
    id = engine::AddLogListener([this](engine::LogLevel level, const std::string& line) {
      if (level == engine::LogLevel::Warning) lines.push_back(line);
    });
  }
  ~Warnings() { engine::RemoveLogListener(id); }
  int id;
  std::vector<std::string> lines;
};

fs::path TestDir() {
  // One folder per test process (other checkouts run these tests at the same time), gone at exit.
  struct Folder {
    fs::path path = fs::temp_directory_path() / ("brawler-replay-test-" + std::to_string(getpid()));
    Folder() {
      fs::remove_all(path);
      fs::create_directories(path);
    }
    // Uses the error_code form because an exception leaving a destructor would end the process.
    ~Folder() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  };
  static const Folder folder;
  return folder.path;
}

// A file that can't be opened reads as an empty string, with no error raised.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete when RunApp opens it.
void WriteAll(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

game::AppOptions Headless() {
  game::AppOptions o;
  o.host.headless = true;
  return o;
}

// The bot's run from the title screen into the arena's first fight, recorded once for every test here.
const fs::path& RecordedBotRun(game::AppResult* recorded = nullptr) {
  // Static like the path, so callers that come after the one recording still receive its result.
  static game::AppResult result;
  static const fs::path file = [] {
    game::AppOptions o = Headless();
    o.autoplay = true;
    o.host.seed = 2;
    o.host.maxSeconds = 30.f;
    o.host.dataDir = (TestDir() / "player-data").string();
    o.recordFile = (TestDir() / "bot.replay").string();
    EXPECT_EQ(game::RunApp(o, &result), 0);
    return fs::path(o.recordFile);
  }();
  if (recorded) *recorded = result;
  return file;
}

TEST(Replay, RecordedBotRunReplaysWithoutTheBotToTheSameStateAndLeavesTheSavesAlone) {
  game::AppResult recorded;
  const fs::path& file = RecordedBotRun(&recorded);
  // If the bot had killed nothing and collected nothing, matching end states would prove little.
  ASSERT_GT(recorded.kills + recorded.coins, 0)
      << "the recorded run should have fought: " << game::AutoplaySummary(recorded);
  const fs::path prefs = TestDir() / "player-data" / "playerprefs.json";
  // Read before the replay starts, since the replay is handed the same data folder and could
  // change the file.
  const std::string savedBefore = ReadAll(prefs);

  game::AppOptions o = Headless();
  o.replayFile = file.string();
  o.host.dataDir = (TestDir() / "player-data").string();
  Warnings warnings;
  game::AppResult replayed;
  EXPECT_EQ(game::RunApp(o, &replayed), 0);
  EXPECT_EQ(replayed.frames, recorded.frames);
  // The hash compares the end states themselves; equal frame counts alone would miss a fight that
  // went differently.
  EXPECT_EQ(replayed.stateHash, recorded.stateHash);
  EXPECT_FALSE(replayed.autoplay) << "the bot must not play a replay";
  EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
  // The replay played in a folder of its own: the recorded player's coins are as they were.
  EXPECT_EQ(ReadAll(prefs), savedBefore);
}

// A replay written by hand: the shape of a recording with one frame.
std::string HandMadeReplay(const fs::path& file, const engine::Replay& start, uint64_t endState) {
  engine::ReplayWriter writer;
  std::string error;
  EXPECT_TRUE(writer.Open(file, start, &error)) << error;
  engine::ReplayFrame frame;
  frame.deltaTime = 1.f / 60.f;
  frame.screenWidth = 1280, frame.screenHeight = 720;
  frame.events.push_back({});
  writer.WriteFrame(frame);
  // Finish comes before the read, so the returned bytes include the end state. The caller writes
  // the same bytes back to the same path.
  EXPECT_TRUE(writer.Finish(endState));
  return ReadAll(file);
}

// One unusable file and how the run must answer it. `name` becomes both the file name and the test
// name, so it is limited to letters, digits and underscores.
struct BadReplay {
  const char* name;
  // Makes the file's bytes (from the recorded run's where it needs them); null leaves no file at all.
  std::string (*make)(const fs::path& file);
  // A fragment the single warning must contain, which shows that the file was refused for the
  // intended reason.
  const char* says;
  int exitCode;
};

const BadReplay kBadReplays[] = {
    {"cut_in_the_header",
     [](const fs::path&) {
       const std::string r = ReadAll(RecordedBotRun());
       // The data version starts at byte 12, so a 14-byte file breaks off just after it has begun.
       return r.substr(0, 14);
     },
     "is cut short", engine::kExitReplayUnusable},
    {"cut_mid_run",
     [](const fs::path&) {
       const std::string r = ReadAll(RecordedBotRun());
       return r.substr(0, r.size() / 2);
     },
     "is cut short", engine::kExitReplayUnusable},
    {"without_its_end",
     [](const fs::path&) {
       const std::string r = ReadAll(RecordedBotRun());
       return r.substr(0, r.size() - 13);
     },
     "is cut short", engine::kExitReplayUnusable},
    {"other_data_version",
     [](const fs::path&) {
       std::string s = ReadAll(RecordedBotRun());
       // XOR with a non-zero mask changes the byte whatever it holds, so the version is wrong no
       // matter which one the game has now.
       s[12] = char(s[12] ^ 0x5a);  // the data version follows the magic and the format
       return s;
     },
     "was recorded with data version", engine::kExitReplayUnusable},
    {"text_file", [](const fs::path&) { return std::string("scene=menu\nbot=1\n"); }, "is not a replay",
     engine::kExitReplayUnusable},
    {"empty", [](const fs::path&) { return std::string(); }, "is not a replay", engine::kExitReplayUnusable},
    {"missing", nullptr, "cannot be read", engine::kExitReplayUnusable},
    {"data_file_outside_the_folder",
     [](const fs::path& file) {
       engine::Replay start;
       // The current version is used so that the refusal comes from the file name and not from a
       // version mismatch.
       start.dataVersion = game::DataVersion();
       start.gameSettings = "scene=menu\n";
       start.dataFiles = {{"../escaped", "x"}};
       return HandMadeReplay(file, start, 0);
     },
     "names a data file outside the data folder", engine::kExitReplayUnusable},
    {"unknown_game_setting",
     [](const fs::path& file) {
       engine::Replay start;
       start.dataVersion = game::DataVersion();
       start.gameSettings = "scene=../../etc\n";
       return HandMadeReplay(file, start, 0);
     },
     "game settings", engine::kExitReplayUnusable},
    {"other_end_state",
     [](const fs::path&) {
       std::string s = ReadAll(RecordedBotRun());
       // Flips one bit in the last byte. The frames are untouched, so the replay plays to its end
       // and only then misses the recorded state, hence the different exit code.
       s[s.size() - 1] = char(s[s.size() - 1] ^ 0x01);
       return s;
     },
     "ended on state", engine::kExitReplayDiverged},
};

// gtest finds this by argument lookup when it prints a parameter; otherwise it would dump the raw
// bytes of the struct.
void PrintTo(const BadReplay& bad, std::ostream* out) { *out << bad.name; }

class BadReplays : public ::testing::TestWithParam<BadReplay> {};

TEST_P(BadReplays, AreRefusedWithOneLineAndTheirExitCode) {
  const BadReplay& bad = GetParam();
  const fs::path file = TestDir() / (std::string(bad.name) + ".replay");
  // With a null maker nothing is written, and the run is pointed at a path that doesn't exist.
  if (bad.make) WriteAll(file, bad.make(file));

  game::AppOptions o = Headless();
  o.replayFile = file.string();
  Warnings warnings;
  EXPECT_EQ(game::RunApp(o), bad.exitCode);
  // Exactly one warning is allowed, and this must be an ASSERT because the checks below index the
  // first line.
  ASSERT_EQ(warnings.lines.size(), 1u) << (warnings.lines.empty() ? "" : warnings.lines.back());
  EXPECT_NE(warnings.lines[0].find("Replay " + file.string() + ": "), std::string::npos) << warnings.lines[0];
  EXPECT_NE(warnings.lines[0].find(bad.says), std::string::npos) << warnings.lines[0];
  // "../escaped" would land here from a data folder directly inside the test's folder; the next
  // check covers one directly inside the temp folder.
  EXPECT_FALSE(fs::exists(TestDir() / "escaped"));
  EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "escaped"));
}

INSTANTIATE_TEST_SUITE_P(Files, BadReplays, ::testing::ValuesIn(kBadReplays),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
