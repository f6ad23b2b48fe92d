// The binary string stream, atomic files, the data folder and the preferences store.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "platform/storage/Nrbf.h"
#include "platform/storage/PlayerPrefs.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::LogCapture;

namespace {

// Checks the storage layer against exact bytes and real files: the string stream against
// hand-written examples, file writes by reading them back, and the preferences by loading them
// again. The data folder, the environment variables and the preferences are shared by the whole
// process, so the preferences fixture points the data path at the test's own folder first. Reload
// plays the part of a new run: it drops what is in memory, and the next access reads the file.
// That is why log captures are opened between Reload and the first GetInt.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(char(v));
  return s;
}

// Reads in binary mode so that no byte is altered. A file that cannot be opened gives an empty
// string.
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Nrbf, TheFortyByteExampleIsExact) {
  // 22 bytes of header and record fields, one length byte 0x10 for the 16 characters, the text
  // itself and the closing 0x0B: 22 + 1 + 16 + 1 = 40.
  const std::string expected =
      Bytes({0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0x06, 1, 0, 0, 0, 0x10}) +
      "{\"Boolean\":true}" + Bytes({0x0B});
  ASSERT_EQ(expected.size(), 40u);
  EXPECT_EQ(EncodeNrbfString("{\"Boolean\":true}"), expected);
  EXPECT_EQ(DecodeNrbfString(expected), "{\"Boolean\":true}");
}

TEST(Nrbf, LengthPrefixUsesSevenBitGroups) {
  struct Case {
    size_t length;
    std::string prefix;
  };
  // The lowest seven bits come first, and a set top bit says that another byte follows. 200 is 1 *
  // 128 + 72, so it becomes 72 + 0x80 = 0xC8 and then 0x01. The lengths sit on both sides of the
  // step from one byte to two, and at the first that needs three.
  for (const Case& c : {Case{0, Bytes({0x00})}, Case{127, Bytes({0x7F})}, Case{128, Bytes({0x80, 0x01})},
                        Case{200, Bytes({0xC8, 0x01})}, Case{16384, Bytes({0x80, 0x80, 0x01})}}) {
    std::string text(c.length, 'x');
    std::string stream = EncodeNrbfString(text);
    EXPECT_EQ(stream.substr(22, c.prefix.size()), c.prefix) << c.length;
    EXPECT_EQ(stream.size(), 22 + c.prefix.size() + c.length + 1);
    EXPECT_EQ(DecodeNrbfString(stream), text) << c.length;
  }
}

TEST(Nrbf, RejectsAnythingButOneSaneStringRoot) {
  const std::string good = EncodeNrbfString("{\"a\":1}");
  std::string wrongRecord = good;
  // Byte 17 is the record type, after the 17-byte header; byte 9 belongs to the header's version.
  wrongRecord[17] = 0x05;
  std::string wrongVersion = good;
  wrongVersion[9] = 2;
  std::string noEnd = good;
  noEnd.back() = 0x0C;
  // The five length bytes decode to 2147483647 while one character follows, so the length itself
  // must be refused.
  std::string huge = good.substr(0, 22) + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x07}) + "x" + Bytes({0x0B});
  // Six bytes in a row announce another one, more than a 32-bit length can need.
  std::string endless = good.substr(0, 22) + Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01});
  const std::pair<std::string, std::string> cases[] = {
      {"", "too short"},
      {"garbage that is long enough to look like a header, but is not", "not a serialization header"},
      {good.substr(0, good.size() - 3), "truncated"},
      {good + "x", "extra bytes"},
      {wrongRecord, "not a string"},
      {wrongVersion, "not a serialization header"},
      {noEnd, "no message end"},
      {huge, "longer than"},
      {endless, "bad string length prefix"},
  };
  for (auto& [bytes, why] : cases) {
    std::string error;
    EXPECT_FALSE(DecodeNrbfString(bytes, &error)) << why;
    EXPECT_NE(error.find(why), std::string::npos) << error;
  }
}

class FilesTest : public testing_support::EngineTest {};

TEST_F(FilesTest, AtomicWriteReplacesWholeFilesAndLeavesNoTemporaries) {
  auto path = dataDir / "save.bin";
  ASSERT_TRUE(WriteFileAtomic(path, "first version"));
  ASSERT_TRUE(WriteFileAtomic(path, "second"));
  EXPECT_EQ(Slurp(path), "second");
  // The folder holds the one saved file, so neither write left a temporary behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dataDir), {}), 1);

  // A write that cannot finish leaves the previous file as it was.
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(dataDir / "missing-folder" / "save.bin", "x", &error));
  EXPECT_NE(error.find("cannot create"), std::string::npos);
  EXPECT_EQ(Slurp(path), "second");
}

TEST_F(FilesTest, LimitedReadsRefuseLargeFiles) {
  auto path = dataDir / "big.bin";
  ASSERT_TRUE(WriteFileAtomic(path, std::string(100, 'a')));
  std::string out;
  // The limit is inclusive: 100 bytes pass a limit of 100 and fail one of 99.
  EXPECT_EQ(ReadFileLimited(path, 99, out), ReadStatus::TooLarge);
  EXPECT_EQ(ReadFileLimited(path, 100, out), ReadStatus::Ok);
  EXPECT_EQ(out.size(), 100u);
  EXPECT_EQ(ReadFileLimited(dataDir / "none", 100, out), ReadStatus::Missing);
}

TEST(DataFolder, CommandLineThenXdgThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied at once, because a later setenv may invalidate the pointer that getenv returned.
  std::string savedXdg = oldXdg ? oldXdg : "";
  const char* oldHome = std::getenv("HOME");
  std::string savedHome = oldHome ? oldHome : "";
  ::setenv("XDG_DATA_HOME", "/xdg", 1);
  ::setenv("HOME", "/home/someone", 1);
  // A folder given on the command line is used as it stands; the other two sources get the game's
  // own subfolder appended.
  EXPECT_EQ(ResolveDataFolder("/given"), "/given");
  EXPECT_EQ(ResolveDataFolder(""), "/xdg/brawler");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(ResolveDataFolder(""), "/home/someone/.local/share/brawler");
  if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

class PlayerPrefsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SetPersistentDataPath(dataDir);
  }
};

TEST_F(PlayerPrefsTest, IntegersSurviveASaveAndANewRun) {
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 0);
  // The default of the earlier read was not stored, so the key still counts as missing and this
  // default applies.
  EXPECT_EQ(PlayerPrefs::GetInt("coins", 7), 7);
  PlayerPrefs::SetInt("coins", 650);
  PlayerPrefs::SetInt("level", -3);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();  // a new run
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 650);
  EXPECT_EQ(PlayerPrefs::GetInt("level"), -3);
  EXPECT_TRUE(PlayerPrefs::HasKey("level"));
  PlayerPrefs::DeleteKey("level");
  EXPECT_FALSE(PlayerPrefs::HasKey("level"));

  // Unsaved changes are not in the file.
  PlayerPrefs::SetInt("coins", 1);
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 650);
}

// The store writes its file itself (saving must not allocate): it must read as
// the JSON library would write it, whatever the keys hold.
TEST_F(PlayerPrefsTest, TheSavedFileIsTheJsonOfTheStoreForAnyKey) {
  for (const std::vector<std::string>& keys :
       std::vector<std::vector<std::string>>{{},
                                             {"coins"},
                                             {"coins", "unlock_2", "a \"quoted\" \\ key", "tab\tnew\nline\x01"},
                                             {"caf\xc3\xa9", "broken \xff"}}) {
    PlayerPrefs::DeleteAll();
    nlohmann::json expected = nlohmann::json::object();
    // Four keys get -2, -193, -19293 and -1929293: each value is the one before times 100 plus 7.
    int value = -2;
    for (const std::string& key : keys) {
      PlayerPrefs::SetInt(key, value);
      expected[key] = value;
      value = value * 100 + 7;  // negative, then growing to nine digits
    }
    ASSERT_TRUE(PlayerPrefs::Save());
    std::ifstream in(dataDir / PlayerPrefs::kFileName, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The library keeps object keys sorted, so the store has to write them in that order too. The
    // replace handler turns the invalid byte into the Unicode replacement character instead of
    // throwing.
    EXPECT_EQ(text, expected.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
  }
}

TEST_F(PlayerPrefsTest, ABadFileIsReportedAndKeptAside) {
  // Valid JSON with one usable entry: coins is kept, while the text and the number above
  // 2147483647 are each reported and left out.
  std::ofstream(dataDir / PlayerPrefs::kFileName) << "{\"coins\": 5, \"name\": \"x\", \"big\": 99999999999}";
  PlayerPrefs::Reload();
  {
    LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5);
    EXPECT_EQ(log.lines().size(), 2u);  // "name" and "big" are not 32-bit integers
    EXPECT_FALSE(PlayerPrefs::HasKey("big"));
  }
  // Without its closing brace the file is refused as a whole, so coins falls back to 0 although a
  // 5 can be read in the text.
  std::ofstream(dataDir / PlayerPrefs::kFileName) << "{\"coins\": 5";
  PlayerPrefs::Reload();
  LogCapture log;
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 0);
  ASSERT_FALSE(log.lines().empty());
  EXPECT_NE(log.lines()[0].find("playerprefs.json: the preferences are not a JSON object"), std::string::npos);
  EXPECT_EQ(Slurp(dataDir / "playerprefs.json.bad"), "{\"coins\": 5");
}

}  // namespace

namespace {

TEST_F(PlayerPrefsTest, InputThatCouldCrashTheParserIsOneLineAndKeptAside) {
  const std::pair<std::string, std::string> cases[] = {
      {"{\"coins\": " + std::string(100000, '[') + std::string(100000, ']') + "}", "nested deeper than 200 levels"},
      {"{\"coins\": 1e400}", "line 1, column 11: the number 1e400 is too large"},
  };
  for (auto& [text, why] : cases) {
    std::ofstream(dataDir / PlayerPrefs::kFileName) << text;
    PlayerPrefs::Reload();
    LogCapture log;
    // The unusual default of 4 shows that nothing was taken from the file.
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 4), 4);
    ASSERT_EQ(log.lines().size(), 1u) << why;
    EXPECT_NE(log.lines()[0].find(why), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("kept as"), std::string::npos) << log.lines()[0];
    // The second case finds the copy set aside by the first and must replace it.
    EXPECT_EQ(Slurp(dataDir / "playerprefs.json.bad"), text);
  }
}

TEST_F(PlayerPrefsTest, TemporaryFilesOfKilledSavesAreRemovedAtStart) {
  const auto dir = dataDir / "stale";
  std::filesystem::create_directories(dir);
  // A pid that is surely gone: a child that has exited and been reaped.
  pid_t child = ::fork();
  // _exit ends the child without running the test program's exit handlers a second time. The
  // parent then reaps it, since an unreaped child would still hold its pid.
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child), alive = std::to_string(::getppid());
  // Two names carry the dead pid and a counter, and these go. The parent's pid belongs to a
  // running process, Options_0.pso is a finished save, and the notes file lacks the counter, so
  // those three stay.
  for (const std::string name : {"Options_0.pso.tmp" + dead + "-0", "playerprefs.json.tmp" + dead + "-12",
                                 "Options_1.pso.tmp" + alive + "-3", std::string("Options_0.pso"), "notes.tmp" + dead})
    std::ofstream(dir / name) << "x";
  {
    LogCapture log;
    SetPersistentDataPath(dir);
    PersistentDataPath();
    EXPECT_TRUE(log.Contains(dir.string() + ": removed 2 temporary files of interrupted saves"));
  }
  std::vector<std::string> left;
  for (auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename().string());
  // Directory order is unspecified, so the names are sorted; capitals come before small letters.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Options_0.pso", "Options_1.pso.tmp" + alive + "-3", "notes.tmp" + dead}));
  SetPersistentDataPath(dataDir);
}

}  // namespace
