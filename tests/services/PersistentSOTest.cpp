// PersistentSO: file names, the exact saved bytes, loading back, and bad files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/CoreTypes.h"
#include "core/VariableAssets.h"
#include "platform/core/GameObject.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/TestTypes.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileWriter.h"
#include "platform/storage/Nrbf.h"
#include "services/PersistentSO.h"
#include "services/ServiceTypes.h"
#include "support/EngineFixture.h"

using namespace engine;
using game::BooleanSO;
using game::FloatVariableRangeSO;
using game::IntSO;
using game::PersistentSO;
using testing_support::LogCapture;

namespace {

// Returns the whole file as bytes, or an empty string when it cannot be opened. Saves reach the
// disk later, so the writer is flushed first; without that a test could read an older file or
// none.
std::string Slurp(const std::filesystem::path& p) {
  file_writer::Flush();
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
// Writes straight to the disk, past the queued writer. The temporary stream closes at the end of
// the statement, so the file is complete before the next line runs.
void Spit(const std::filesystem::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

class PersistentSOTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterCoreTypes();
    game::RegisterServiceTypes();
    testtypes::RegisterTestTypes();
    SetPersistentDataPath(dataDir);
    AssetDatabase::SetMain(&db);
  }
  void TearDown() override {
    // The scene goes while the database is still the main one. The database belongs to this class
    // and is destroyed before the members of the base class, so nothing in the scene may need it
    // later.
    engine.SetScene(nullptr);
    AssetDatabase::SetMain(nullptr);
    EngineTest::TearDown();
  }
  // Creates an asset of type T in the test's database under `id`, the text by which saved
  // references name it.
  template <class T>
  T* Make(const std::string& id) {
    return static_cast<T*>(db.Add(id, CreateAsset<T>()));
  }
  /// A persister on a fresh object (enabled at once, so it loads when shouldSave).
  PersistentSO* Persister(const std::string& name, std::vector<DataAsset*> assets, bool shouldSave = true) {
    // Inactive until the fields are set, because enabling is what loads: the name, the list and
    // the flag must be there by then. With shouldSave false, enabling loads nothing and the test
    // calls LoadAll or SaveAll itself.
    GameObject* go = scene->CreateGameObject("Persister");
    go->SetActive(false);
    auto* p = go->AddComponent<PersistentSO>();
    p->persisterName = name;
    p->objectsToPersist = std::move(assets);
    p->shouldSave = shouldSave;
    go->SetActive(true);
    return p;
  }
  // Starts empty and is never asked to load from its folder; the assets come from Make.
  AssetDatabase db{"/nonexistent"};
};

TEST_F(PersistentSOTest, ABooleanSavesAsTheFortyByteFileAndReadsBack) {
  auto* flag = Make<BooleanSO>("flag");
  PersistentSO* p = Persister("Options", {flag});
  flag->Boolean = true;
  p->gameObject()->SetActive(false);  // disabling saves

  // The file name is the persister's name, an underscore and the asset's index in the list.
  const std::string file = Slurp(dataDir / "Options_0.pso");
  EXPECT_EQ(file, EncodeNrbfString("{\"Boolean\":true}"));
  // 22 bytes before the length, 1 byte of length, 16 characters of text and 1 closing byte make
  // 40.
  EXPECT_EQ(file.size(), 40u);

  // Cleared in memory, so that a true value afterwards can only have come from the file.
  flag->Boolean = false;
  p->gameObject()->SetActive(true);  // enabling loads
  EXPECT_TRUE(flag->Boolean);
}

TEST_F(PersistentSOTest, EachIndexHasItsOwnFile) {
  auto* a = Make<IntSO>("a");
  auto* b = Make<IntSO>("b");
  auto* c = Make<FloatVariableRangeSO>("c");
  a->Integer = 1;
  b->Integer = 2;
  c->Value = 0.1f;
  c->Description = "tab\tquote\"";
  Persister("Slots", {a, b, c})->SaveAll();
  EXPECT_EQ(DecodeNrbfString(Slurp(dataDir / "Slots_0.pso")), "{\"Name\":\"\",\"Integer\":1}");
  EXPECT_EQ(DecodeNrbfString(Slurp(dataDir / "Slots_1.pso")), "{\"Name\":\"\",\"Integer\":2}");
  // The float is written as 0.1, the short text that reads back to the same value, and the tab and
  // the quote are escaped.
  EXPECT_EQ(DecodeNrbfString(Slurp(dataDir / "Slots_2.pso")),
            "{\"UseDescription\":false,\"Description\":\"tab\\tquote\\\"\",\"Value\":0.1}");

  // Swapping two assets in the list makes each read the other's file.
  auto* other = Persister("Slots", {b, a, c}, false);
  // Files follow the position in the list and not the asset: b is now at index 0 and reads 1, a is
  // at index 1 and reads 2, while c keeps index 2 and its own value.
  other->LoadAll();
  EXPECT_EQ(a->Integer, 2);
  EXPECT_EQ(b->Integer, 1);
  EXPECT_EQ(c->Value, 0.1f);
}

TEST_F(PersistentSOTest, LongTextsTakeATwoBytePrefix) {
  auto* i = Make<IntSO>("long");
  // The text without a name is 23 characters long, so 177 letters bring it to exactly 200.
  i->Name = std::string(200 - std::string("{\"Name\":\"\",\"Integer\":0}").size(), 'n');
  Persister("Long", {i})->SaveAll();
  const std::string file = Slurp(dataDir / "Long_0.pso");
  // The length is stored seven bits at a time, lowest first, with the top bit set when another
  // byte follows. 200 is 72 plus 1 times 128, which gives 0x48 with the top bit, 0xC8, and then
  // 0x01. Lengths up to 127 need one byte, as in the short files.
  EXPECT_EQ(uint8_t(file[22]), 0xC8);
  EXPECT_EQ(uint8_t(file[23]), 0x01);
  EXPECT_EQ(file.size(), 22u + 2 + 200 + 1);
}

TEST_F(PersistentSOTest, AssetReferencesAreStoredByIdAndFoundAgain) {
  auto* target = Make<testtypes::KitchenSink>("items/target");
  auto* holder = Make<testtypes::KitchenSink>("items/holder");
  holder->other = target;
  // The list also holds its own holder. Stored as an id, such a reference does not make the save
  // run in a circle.
  holder->others = {target, holder};
  Persister("Refs", {holder})->SaveAll();
  EXPECT_NE(DecodeNrbfString(Slurp(dataDir / "Refs_0.pso"))->find("\"others\":[\"items/target\",\"items/holder\"]"),
            std::string::npos);
  // Both fields are emptied, so the pointers checked below must have been found again from the
  // ids.
  holder->other = nullptr;
  holder->others.clear();
  Persister("Refs", {holder}, false)->LoadAll();
  EXPECT_EQ(holder->other, target);
  EXPECT_EQ(holder->others, (std::vector<testtypes::KitchenSink*>{target, holder}));
}

TEST_F(PersistentSOTest, BadFilesAreReportedOnceAndLoseNothing) {
  // 37 bytes in all, so the case cut at 30 ends inside the text, after seven of its 13 characters.
  const std::string good = EncodeNrbfString("{\"Integer\":5}");
  // Each pair holds the bytes of a broken file and a part of the message it must cause. The cases
  // fail at different stages: size, framing, JSON syntax, nesting, number range and the type of a
  // field.
  const std::pair<std::string, std::string> cases[] = {
      {"", "not a saved string stream"},
      {"\x01\x02garbage garbage garbage garbage", "not a saved string stream"},
      {good.substr(0, 30), "not a saved string stream (truncated)"},
      {EncodeNrbfString("{\"Integer\":"), "not valid JSON (" /* the parser's words follow */},
      {EncodeNrbfString("[1,2]"), "not a JSON object"},
      {EncodeNrbfString("{\"Integer\":\"five\"}"), "Integer: expected a 32-bit integer"},
      {std::string((2u << 20), 'x'), "more than the limit"},
      {good + "x", "not a saved string stream (extra bytes after the message end)"},
      {EncodeNrbfString(std::string(100000, '[') + std::string(100000, ']')), "nested deeper than 200 levels"},
      {EncodeNrbfString("{\"Integer\":1e400}"), "line 1, column 12: the number 1e400 is too large"},
  };
  for (auto& [bytes, why] : cases) {
    auto* asset = Make<IntSO>("asset" + std::to_string(&bytes - &cases[0].first));
    // Values that are neither the defaults nor in any of the files, so a load that changed a field
    // before failing would show.
    asset->Integer = 3;
    asset->Name = "kept";
    Spit(dataDir / "Bad_0.pso", bytes);
    LogCapture log;
    // Enabling loads the broken file, and the log capture is already open to catch its one line.
    PersistentSO* p = Persister("Bad", {asset});
    ASSERT_EQ(log.lines().size(), 1u) << why;
    EXPECT_NE(log.lines()[0].find("Bad_0.pso"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(why), std::string::npos) << log.lines()[0];
    EXPECT_EQ(asset->Integer, 3);
    EXPECT_EQ(asset->Name, "kept");
    // The broken file is kept aside; the next save writes a fresh one beside it.
    EXPECT_NE(log.lines()[0].find("the file is kept as " + (dataDir / "Bad_0.pso.bad").string()), std::string::npos)
        << log.lines()[0];
    // Disabling saves, which puts a good file under the name while the broken bytes stay in the
    // copy.
    p->gameObject()->SetActive(false);
    EXPECT_EQ(DecodeNrbfString(Slurp(dataDir / "Bad_0.pso")), "{\"Name\":\"kept\",\"Integer\":3}");
    EXPECT_EQ(Slurp(dataDir / "Bad_0.pso.bad"), bytes);
    // Removed before the next case, which puts its own broken file under the same name.
    DestroyImmediate(p->gameObject());
  }
  // Only the newest few broken files are kept.
  EXPECT_TRUE(std::filesystem::exists(dataDir / "Bad_0.pso.bad.2"));
  // Ten files broke in turn. The last is kept as .bad and older ones move up in number, so .bad.2
  // is the eighth case and the seven before it are gone.
  EXPECT_FALSE(std::filesystem::exists(dataDir / "Bad_0.pso.bad.3"));
  EXPECT_EQ(Slurp(dataDir / "Bad_0.pso.bad.2"), good + "x");  // three broken files ago
}

TEST_F(PersistentSOTest, MissingFilesAndEmptyObjectsChangeNothing) {
  auto* a = Make<IntSO>("a");
  auto* b = Make<IntSO>("b");
  a->Integer = b->Integer = 8;
  // Index 0 has no file at all and index 1 has an object without fields. Neither is an error: a
  // field that the text does not name keeps its value, here 8.
  Spit(dataDir / "Quiet_1.pso", EncodeNrbfString("{}"));
  LogCapture log;
  Persister("Quiet", {a, b});
  EXPECT_EQ(a->Integer, 8);
  EXPECT_EQ(b->Integer, 8);
  EXPECT_TRUE(log.lines().empty());
  // Loading must not create the file it failed to find.
  EXPECT_FALSE(std::filesystem::exists(dataDir / "Quiet_0.pso"));
}

TEST_F(PersistentSOTest, PauseAndResumeBothSave) {
  auto* a = Make<IntSO>("a");
  Persister("Pause", {a});
  a->Integer = 1;
  scene->BroadcastApplicationPause(true);
  EXPECT_EQ(DecodeNrbfString(Slurp(dataDir / "Pause_0.pso")), "{\"Name\":\"\",\"Integer\":1}");
  // Changed between the two calls, so the second file can only come from a save on resume.
  a->Integer = 2;
  scene->BroadcastApplicationPause(false);
  EXPECT_EQ(DecodeNrbfString(Slurp(dataDir / "Pause_0.pso")), "{\"Name\":\"\",\"Integer\":2}");
}

TEST_F(PersistentSOTest, AFailedSaveEndsThePassAndKeepsEarlierFiles) {
  auto* a = Make<IntSO>("a");
  auto* b = Make<IntSO>("b");
  PersistentSO* p = Persister("Fail", {a, b}, false);
  // Made after the persister, which was built with shouldSave false and so has not tried to load
  // from it.
  std::filesystem::create_directory(dataDir / "Fail_1.pso");  // cannot be replaced by a file
  LogCapture log;
  p->SaveAll();
  // The save of a may still be queued, so it is brought to the disk before the files and the log
  // are checked.
  file_writer::Flush();
  EXPECT_TRUE(std::filesystem::is_regular_file(dataDir / "Fail_0.pso"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("Fail_1.pso: cannot save b"), std::string::npos) << log.lines()[0];
}

TEST_F(PersistentSOTest, SavesGoToTheDiskLaterButALoadSeesThemAtOnce) {
  auto* a = Make<IntSO>("a");
  PersistentSO* p = Persister("Burst", {a});
  // A burst of saves of one file: the newest is what a load reads, with no wait
  // for the disk in between, and what the file holds once the writer is done.
  for (int k = 1; k <= 40; ++k) {
    a->Integer = k;
    p->SaveAll();
  }
  // Zeroed so that the load has to bring back 40. No flush comes before it; the first one is in
  // Slurp, after the value is checked.
  a->Integer = 0;
  p->LoadAll();
  EXPECT_EQ(a->Integer, 40);
  EXPECT_EQ(DecodeNrbfString(Slurp(dataDir / "Burst_0.pso")), "{\"Name\":\"\",\"Integer\":40}");
  // Leaving the scene saves and entering the next loads, in the same frame.
  a->Integer = 41;
  p->gameObject()->SetActive(false);
  a->Integer = 0;
  // A second persister of the same name reads the 41 that the first has just saved, again without
  // a flush.
  Persister("Burst", {a});  // enabling loads
  EXPECT_EQ(a->Integer, 41);
}

TEST_F(PersistentSOTest, SaveOnStartLoadsAgainWhenFirstActive) {
  auto* a = Make<IntSO>("a");
  Spit(dataDir / "Start_0.pso", EncodeNrbfString("{\"Integer\":4}"));
  PersistentSO* p = Persister("Start", {a}, false);
  // Set after the object was enabled but before its first frame. Enabling loaded nothing, so the
  // value is still 0, and the first frame then loads the 4.
  p->saveOnStart = true;
  EXPECT_EQ(a->Integer, 0);
  Frames(1);
  EXPECT_EQ(a->Integer, 4);
}

}  // namespace
