// Assets built by their type's own reader: found by id like any other, able to
// look each other up whatever their files' order, and reporting bad files once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/TestTypes.h"
#include "support/EngineFixture.h"

using namespace testtypes;
using testing_support::LogCapture;

namespace {

// Runs assets through reader functions registered by type name: each gets the parsed JSON, the id
// and a list for problems, and returns the finished object or null. SetUp registers four such
// readers and sets root. Each test then writes its files, opens a database on root, starts
// capturing the log and calls LoadAll, whose result is checked against the number of problem
// lines. Readers reach other assets through AssetDatabase::Main(), which is null again once the
// load is over.
class Clip : public DataAsset {
 public:
  float length = 0;
};

class Controller : public DataAsset {
 public:
  std::vector<Clip*> clips;
};

// Counts lines, not occurrences: each line adds 0 or 1, so a text found twice in one line still
// counts once.
size_t Mentions(const LogCapture& log, const std::string& text) {
  size_t n = 0;
  for (const auto& line : log.lines()) n += line.find(text) != std::string::npos;
  return n;
}

class AssetReaderTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterTestTypes();
    AssetDatabase::RegisterAssetReader(
        "TestClip",
        [](const nlohmann::json& doc, const std::string&, std::vector<std::string>&) -> std::unique_ptr<DataAsset> {
          auto clip = CreateAsset<Clip>();
          // A missing key throws here too, so no clip loads with the default length. The loader
          // turns the exception into one "reader failed" line and carries on.
          clip->length = doc.at("length").get<float>();  // throws on a wrong type
          return clip;
        });
    // Controllers name their clips by id; clip files sort after controller files here.
    AssetDatabase::RegisterAssetReader("TestController",
                                       [](const nlohmann::json& doc, const std::string&,
                                          std::vector<std::string>& problems) -> std::unique_ptr<DataAsset> {
                                         auto controller = CreateAsset<Controller>();
                                         for (const auto& id : doc.at("clips")) {
                                           // Main() is used unchecked, so this reader may run only
                                           // during a load. Get must also find clips whose own
                                           // files have not had their turn yet.
                                           Clip* clip = AssetDatabase::Main()->Get<Clip>(id.get<std::string>());
                                           if (!clip)
                                             problems.push_back("clips: no clip '" + id.get<std::string>() + "'");
                                           // A missing clip is stored as null so later clips keep
                                           // their positions: gone, gone, walk becomes null, null,
                                           // walk.
                                           controller->clips.push_back(clip);
                                         }
                                         return controller;
                                       });
    // The type name in the file differs from the class it builds, so a KitchenSink made here must
    // still satisfy lookups and fields that ask for a KitchenSink.
    AssetDatabase::RegisterAssetReader(
        "TestSink",
        [](const nlohmann::json& doc, const std::string&, std::vector<std::string>&) -> std::unique_ptr<DataAsset> {
          auto sink = CreateAsset<KitchenSink>();
          sink->s = doc.value("text", "");
          return sink;
        });
    // Returns null without adding a problem, so the loader itself has to report the file.
    AssetDatabase::RegisterAssetReader(
        "TestNothing", [](const nlohmann::json&, const std::string&, std::vector<std::string>&) { return nullptr; });
    root = dataDir / "assets";
  }

  void Write(const std::string& id, const std::string& text) {
    std::filesystem::create_directories((root / id).parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before any
    // database reads it.
    std::ofstream(root / (id + ".json")) << text;
  }

  std::filesystem::path root;
};

TEST_F(AssetReaderTest, ReaderAssetsAreFoundByIdAndFindEachOther) {
  Write("anim/fighter", R"({"type": "TestController", "clips": ["zclips/walk", "zclips/run"]})");
  Write("zclips/walk", R"({"type": "TestClip", "length": 1.5})");
  Write("zclips/run", R"({"type": "TestClip", "length": 0.75})");
  Write("scripted/sink", R"({"type": "TestSink", "text": "built"})");
  Write("items/user", R"({"type": "KitchenSink", "other": "scripted/sink"})");

  AssetDatabase db(root);
  LogCapture log;
  EXPECT_EQ(db.LoadAll(), 0);
  // The streamed front() runs only when the check fails, that is, when there is a line to show.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  EXPECT_EQ(AssetDatabase::Main(), nullptr);  // only the database being loaded, while it loads

  auto* controller = db.Get<Controller>("anim/fighter");
  auto* walk = db.Get<Clip>("zclips/walk");
  auto* run = db.Get<Clip>("zclips/run");
  ASSERT_TRUE(controller && walk && run);
  EXPECT_EQ(controller->clips, (std::vector<Clip*>{walk, run}));
  EXPECT_EQ(walk->length, 1.5f);
  // The reader never sets a name, so it must have come from loading.
  EXPECT_EQ(walk->name, "zclips/walk");
  auto* sink = db.Get<KitchenSink>("scripted/sink");
  ASSERT_NE(sink, nullptr);
  EXPECT_EQ(sink->s, "built");
  EXPECT_EQ(db.Get<KitchenSink>("items/user")->other, sink);  // plain assets refer to reader assets

  LogCapture reload;
  // An asset built by a reader is not reloaded: the call returns false with one line, and the
  // object stays at its address, so the raw pointers in controller->clips remain good.
  EXPECT_FALSE(db.Reload("zclips/walk"));
  EXPECT_EQ(reload.lines().size(), 1u);
  EXPECT_EQ(db.Get<Clip>("zclips/walk"), walk);
}

TEST_F(AssetReaderTest, ReaderProblemsAreLoggedOnceWithTheFileAndTheRestLoads) {
  Write("anim/fighter", R"({"type": "TestController", "clips": ["zclips/gone", "zclips/gone", "zclips/walk"]})");
  Write("zclips/walk", R"({"type": "TestClip", "length": 1})");
  Write("zclips/bad", R"({"type": "TestClip", "length": "long"})");
  Write("zclips/empty", R"({"type": "TestNothing"})");
  // Looking itself up gives two lines: one for the self reference, then one from the reader, which
  // got null back.
  Write("anim/loop", R"({"type": "TestController", "clips": ["anim/loop"]})");

  AssetDatabase db(root);
  LogCapture log;
  // One line each for fighter, bad and empty, and two for loop. The reader adds the same problem
  // twice for zclips/gone, but it is logged once.
  EXPECT_EQ(db.LoadAll(), 5);
  ASSERT_EQ(log.lines().size(), 5u);
  EXPECT_EQ(Mentions(log, "no clip 'zclips/gone'"), 1u);
  EXPECT_NE(log.lines()[0].find("fighter.json: clips: no clip 'zclips/gone'"), std::string::npos) << log.lines()[0];
  EXPECT_EQ(Mentions(log, "bad.json: the TestClip reader failed"), 1u);
  EXPECT_EQ(Mentions(log, "empty.json: the TestNothing reader built nothing"), 1u);
  EXPECT_EQ(Mentions(log, "loop.json: asset 'anim/loop' refers to itself"), 1u);
  EXPECT_EQ(Mentions(log, "loop.json: clips: no clip 'anim/loop'"), 1u);

  // A reported problem does not discard the asset; only a reader that throws or returns null
  // leaves its id unknown.
  ASSERT_NE(db.Get<Controller>("anim/fighter"), nullptr);
  EXPECT_EQ(db.Get<Controller>("anim/fighter")->clips.back(), db.Get<Clip>("zclips/walk"));
  EXPECT_EQ(db.Find("zclips/bad"), nullptr);
  EXPECT_EQ(db.Find("zclips/empty"), nullptr);
}

}  // namespace
