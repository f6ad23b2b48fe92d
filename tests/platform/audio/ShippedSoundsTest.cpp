// Every sound and music asset the game ships loads without a problem and
// sounds like something: audible, unclipped, centred, of a sensible length,
// with seamless loops, and every effect family has its variants.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "AudioTestSupport.h"
#include "platform/audio/SoundAssets.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace audio_test;

namespace {

// Loads the sound and music folders into one static library before the first test, so the
// fixture's tests share the clips and the log lines that loading produced. One test compares the
// loaded count with the files on disk, one measures each clip's samples, and one counts clips by
// id. The limits on length and shape depend on whether an id starts with "music/" and whether the
// clip has a loop end. The last test stands apart from the fixture: it writes good and broken
// files to a temporary folder and loads them with its own library.
class ShippedSounds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The capture must exist before the loading below, or its warnings would be missed. The lines
    // are copied to the heap because the capture ends with this method.
    testing_support::LogCapture log;
    library = new SoundLibrary;
    loaded = library->LoadFolder(BRAWLER_ASSET_DIR, "sounds") + library->LoadFolder(BRAWLER_ASSET_DIR, "music");
    problems = new std::vector<std::string>(log.lines());
  }
  static void TearDownTestSuite() {
    delete library;
    delete problems;
  }
  // Variants of a family are numbered: "sounds/gore_1", "sounds/gore_2"...
  static int Variants(const std::string& family) {
    const std::string prefix = "sounds/" + family + "_";
    int n = 0;
    // The digits-only tail keeps families with a shared beginning apart: for "parry", the id
    // "sounds/parry_start_1" has the prefix "sounds/parry_" but its tail "start_1" is not a
    // number, so it adds 0.
    for (const auto& [id, clip] : library->clips())
      n += id.rfind(prefix, 0) == 0 && id.size() > prefix.size() &&
           id.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
    return n;
  }
  static inline SoundLibrary* library = nullptr;
  static inline std::vector<std::string>* problems = nullptr;
  static inline int loaded = 0;
};

TEST_F(ShippedSounds, EveryFileLoadsWithoutAProblem) {
  int files = 0;
  for (const char* folder : {"sounds", "music"})
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::filesystem::path(BRAWLER_ASSET_DIR) / folder))
      files += entry.path().extension() == ".json";
  EXPECT_GT(files, 0);
  // Equality catches both a file that was skipped and a folder that was counted short.
  EXPECT_EQ(loaded, files);
  for (const std::string& line : *problems) ADD_FAILURE() << line;
}

TEST_F(ShippedSounds, EveryClipIsAudibleCleanAndOfASensibleLength) {
  for (const auto& [id, clip] : library->clips()) {
    SCOPED_TRACE(id);
    const auto s = Played(*clip);
    ASSERT_FALSE(s.empty());
    EXPECT_GT(Peak(s), 0.3f);
    EXPECT_LT(Peak(s), 0.99f);  // headroom: nothing at full scale
    EXPECT_GT(Rms(s), 0.02f);
    double sum = 0;
    for (float v : s) sum += v;
    // The mean is the clip's constant offset, summed in double so that long music doesn't lose
    // precision.
    EXPECT_LT(std::abs(sum / double(s.size())), 0.005);

    const bool looping = clip->loopEnd > 0;
    const bool music = id.rfind("music/", 0) == 0;
    if (music) {
      EXPECT_TRUE(looping);
      EXPECT_GE(clip->loopEndTime() - clip->loopStartTime(), 15.f);
    } else if (looping) {  // an ambient bed
      EXPECT_GE(clip->length(), 8.f);
    } else {
      EXPECT_GE(clip->length(), 0.03f);
      EXPECT_LE(clip->length(), 3.f);  // effects are short and punchy
      EXPECT_LT(std::abs(s.back()), 0.01f);
      // The hit is at the front: the loudest moment comes early.
      const size_t window = size_t(clip->frequency / 100);
      size_t loudest = 0;
      float top = 0;
      for (size_t i = 0; i + window <= s.size(); i += window)
        if (float r = Rms(s, i, i + window); r > top) top = r, loudest = i;
      // The start of the loudest window, in seconds. At 44100 Hz a window starting at sample 10584
      // (0.24 s) passes and the next, at 11025 (0.25 s), fails.
      EXPECT_LT(float(loudest) / float(clip->frequency), 0.25f);
    }
    if (looping) {
      // The loop end is exclusive, so the last sample heard before the jump back is the one before
      // it.
      const float seam = std::abs(s[size_t(clip->LoopEndSample() - 1)] - s[size_t(clip->LoopStartSample())]);
      EXPECT_LT(seam, 0.1f);
    }
  }
}

TEST_F(ShippedSounds, EveryEffectFamilyHasItsVariantsAndTheMusicItsTracks) {
  for (const char* family :
       {"landing", "hit_body", "hit_shield", "block", "gore", "parry_start", "parry", "bounce", "cannon", "explosion",
        "ground_slam", "footstep", "ranged_spawn", "roll", "sword_woosh", "fist_woosh"})
    EXPECT_GE(Variants(family), 3) << family;
  int music = 0, beds = 0;
  for (const auto& [id, clip] : library->clips()) {
    music += id.rfind("music/", 0) == 0;
    // A one-shot named like an ambient bed doesn't count: it needs a loop end too.
    beds += id.rfind("sounds/ambient_", 0) == 0 && clip->LoopEndSample() > 0 && clip->loopEnd > 0;
  }
  EXPECT_GE(music, 2);
  EXPECT_GE(beds, 1);
}

}  // namespace

namespace {

// A broken file costs only itself: one warning naming it and what was wrong.
TEST(SoundLibraryLoading, BrokenFilesAreNamedAndTheRestLoads) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto root = std::filesystem::temp_directory_path() / ("brawler_sounds_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "sounds");
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the library reads it.
  auto write = [&](const char* name, const char* text) { std::ofstream(root / "sounds" / name) << text; };
  write("good.json", R"({"type": "SynthSound", "layers": [{"wave": "sine", "frequency": 330}]})");
  write("truncated.json", R"({"type": "SynthSound", "layers": [)");
  write("wrong_type.json", R"({"type": "Ability", "layers": []})");
  write("typo.json", R"({"type": "SynthSound", "layers": [{"wave": "sqare"}]})");
  write("notes.txt", "not a sound asset");

  testing_support::LogCapture log;
  SoundLibrary library;
  // Two is good.json and typo.json: a bad field still gives a clip, while bad JSON or a wrong type
  // gives none.
  EXPECT_EQ(library.LoadFolder(root, "sounds"), 2);
  EXPECT_NE(library.Find("sounds/good"), nullptr);
  EXPECT_NE(library.Find("sounds/typo"), nullptr);  // plays with the default waveform
  EXPECT_EQ(library.Find("sounds/truncated"), nullptr);
  auto mentions = [&](const std::string& file, const std::string& what) {
    return std::any_of(log.lines().begin(), log.lines().end(), [&](const std::string& line) {
      return line.find(file) != std::string::npos && line.find(what) != std::string::npos;
    });
  };
  EXPECT_TRUE(mentions("truncated.json", "not valid JSON"));
  EXPECT_TRUE(mentions("wrong_type.json", "type"));
  EXPECT_TRUE(mentions("typo.json", "layers[0].wave"));
  // One line for each of the three broken files and none for notes.txt. This count has to come
  // before the next load, which logs a line of its own.
  EXPECT_EQ(log.lines().size(), 3u);

  EXPECT_EQ(library.LoadFolder(root, "missing"), 0);
  EXPECT_TRUE(mentions("missing", "no such folder"));
  std::filesystem::remove_all(root);
}

}  // namespace
