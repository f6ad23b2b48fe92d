// Synthesised effects are kept in the data folder's cache: a later start reads
// them back, an edited sound is made again, and a damaged file is named once
// and replaced, never played and never a crash.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "platform/audio/SoundAssets.h"
#include "platform/audio/SoundCache.h"
#include "platform/audio/SynthSound.h"
#include "support/EngineFixture.h"

using namespace engine;
using nlohmann::json;

namespace {

// Plays the same small sound through repeated fresh loads and watches what the cache does with it.
// Each load parses the JSON into a new clip, so samples can't be carried over in memory from the
// one before. The cache's counters are shared and keep running, so tests take a snapshot first and
// compare differences. One test follows the normal path of make, read back and remake after an
// edit; the other overwrites the cached file with damaged bytes and expects a rejection, a remake
// and then a normal read.
const json kZap = json::parse(R"({"type": "SynthSound", "duration": 0.15,
  "layers": [{"wave": "square", "frequency": 330, "sweepTo": 110, "envelope": {"attack": 0.002, "decay": 0.1}}]})");

class SoundCache : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, because the cache folder is placed inside its data folder.
    EngineTest::SetUp();
    folder = dataDir / "cache";
    sound_cache::SetFolder(folder);
  }
  void TearDown() override {
    sound_cache::SetFolder({});
    EngineTest::TearDown();
  }
  // A fresh start's copy of the sound: loaded anew and asked for its samples.
  std::vector<float> Start(const json& doc, std::filesystem::path* file = nullptr) {
    synth::Problems problems;
    auto clip = SoundAssetFromJson(doc, "sounds/zap", problems);
    EXPECT_TRUE(problems.empty());
    // The document must describe a SynthSound, since the cache key is made from that type's patch
    // and frequency.
    auto* sound = dynamic_cast<SynthSound*>(clip.get());
    if (file) *file = sound_cache::FileFor(folder, sound_cache::KeyOf(sound->patch, sound->frequency));
    return clip->Samples();
  }
  struct Seen {
    int synthesised, read, rejected;
  };
  static Seen Counts() {
    auto& c = sound_cache::counts();
    return {c.synthesised.load(), c.read.load(), c.rejected.load()};
  }
  std::filesystem::path folder;
};

TEST_F(SoundCache, ALaterStartReadsTheSoundAndAnEditedOneIsMadeAgain) {
  const Seen before = Counts();
  std::filesystem::path file;
  const auto first = Start(kZap, &file);
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(Counts().synthesised, before.synthesised + 1);

  // Exact equality of floats is intended: the cache has to give back the very samples that were
  // made.
  EXPECT_EQ(Start(kZap), first);
  EXPECT_EQ(Counts().synthesised, before.synthesised + 1) << "the second start synthesises nothing";
  EXPECT_EQ(Counts().read, before.read + 1);

  json edited = kZap;
  edited["layers"][0]["frequency"] = 440;
  std::filesystem::path editedFile;
  const auto remade = Start(edited, &editedFile);
  EXPECT_NE(remade, first);
  // The key comes from the patch, so 440 Hz in place of 330 leads to another file and the old one
  // is not overwritten.
  EXPECT_NE(editedFile, file);
  EXPECT_EQ(Counts().synthesised, before.synthesised + 2);
  EXPECT_EQ(Counts().rejected, before.rejected);

  // Names come from the hash alone, whatever the asset is called or says.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_TRUE(std::regex_match(entry.path().filename().string(), std::regex("[0-9a-f]{16}\\.sound"))) << entry.path();
}

TEST_F(SoundCache, ADamagedFileIsNamedOnceAndMadeAgain) {
  std::filesystem::path file;
  const auto reference = Start(kZap, &file);
  std::string good;
  {
    std::ifstream in(file, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The cases below cut at fixed offsets up to 32 and at 7 bytes from the end, so a shorter file
  // must stop the test here.
  ASSERT_GT(good.size(), 100u);
  // Apart from the empty and truncated cases, the damage keeps the file's length, so a size check
  // alone would not find it. The flipped sample, for instance, joins size - 7 bytes, one changed
  // byte and the last 6.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"truncated", good.substr(0, good.size() / 2)},
      {"a sample flipped",
       good.substr(0, good.size() - 7) + char(good[good.size() - 7] ^ 0x40) + good.substr(good.size() - 6)},
      {"not ours", "RIFF" + good.substr(4)},
      {"an older synthesiser", good.substr(0, 8) + char(good[8] + 1) + good.substr(9)},
      {"a count past the end", good.substr(0, 24) + std::string(8, '\x7f') + good.substr(32)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The inner block closes the stream, so the damaged bytes are written out before the sound
      // is started.
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << c.bytes;
    }
    const Seen before = Counts();
    testing_support::LogCapture log;
    EXPECT_EQ(Start(kZap), reference);
    EXPECT_EQ(Counts().rejected, before.rejected + 1);
    EXPECT_EQ(Counts().synthesised, before.synthesised + 1);
    // Has to be an ASSERT, as the next line indexes the first entry. The capture is new for each
    // case, so the count covers this case alone.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(file.string()), std::string::npos) << log.lines()[0];
    // Made again, so the next start reads it.
    EXPECT_EQ(Start(kZap), reference);
    // One read over two starts: the rejected file was not counted as a read, the remade one was.
    EXPECT_EQ(Counts().read, before.read + 1);
  }
}

}  // namespace
