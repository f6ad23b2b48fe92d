// The asset database on small fixture folders: references between assets,
// prefabs with references, nested instances and overrides, broken files, reloads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/TestTypes.h"
#include "support/EngineFixture.h"

using namespace testtypes;
using testing_support::LogCapture;

namespace {

// Loads small folders of JSON files through the asset database and checks the objects, prefabs and
// log lines that come out. Each test makes its own database over one folder and calls LoadAll
// before it asks for anything by id; an id is the file's path without its extension, such as
// items/sword. The good folder is used to follow references between assets and inside prefab
// copies, the broken one to see faults reported while the rest still loads. The reload test works
// on a copy of the good folder that it can rewrite.
const std::filesystem::path kFixtures = BRAWLER_FIXTURE_DIR "/data";

class AssetDatabaseTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The files name their types as text, so the types must be known before a test loads anything.
    RegisterTestTypes();
  }
};

TEST_F(AssetDatabaseTest, LoadsAssetsWithReferencesInAnyOrder) {
  AssetDatabase db(kFixtures / "good");
  LogCapture log;
  EXPECT_EQ(db.LoadAll(), 0);
  // The message part is evaluated only when the check fails, so front() is never called on an
  // empty log.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();

  auto* sword = db.Get<KitchenSink>("items/sword");
  auto* shield = db.Get<KitchenSink>("items/shield");
  ASSERT_TRUE(sword && shield);
  EXPECT_EQ(sword->name, "items/sword");
  // Sword and shield refer to each other, so whichever loads first names an asset that is not
  // there yet. Both links must still be set once LoadAll returns.
  EXPECT_EQ(sword->other, shield);
  EXPECT_EQ(shield->other, sword);
  // A reference to the asset itself works, and a null entry keeps its place in the list.
  EXPECT_EQ(sword->others, (std::vector<KitchenSink*>{shield, sword, nullptr}));
  EXPECT_EQ(sword->prefab, db.FindPrefab("prefabs/fighter"));
  EXPECT_EQ(sword->c, Color(1, 128 / 255.f, 0, 1));
  EXPECT_EQ(sword->mood, Mood::Angry);
  EXPECT_EQ(sword->entries[1].label, "x");
  EXPECT_EQ(db.SceneIds(), (std::vector<std::string>{"scenes/one", "scenes/two"}));
  EXPECT_EQ(db.IdOf(db.FindPrefab("prefabs/blade")), "prefabs/blade");
}

TEST_F(AssetDatabaseTest, InstantiatedPrefabRefersToItsOwnCopy) {
  AssetDatabase db(kFixtures / "good");
  ASSERT_EQ(db.LoadAll(), 0);
  Prefab* prefab = db.FindPrefab("prefabs/fighter");
  ASSERT_NE(prefab, nullptr);
  EXPECT_EQ(prefab->name(), "Fighter");

  LogCapture log;
  // One copy is given a position and the other is not. Having two copies alive lets the loop below
  // show that their references do not mix.
  GameObject* a = Instantiate(*prefab, Vector3(10, 0, 0), math::identity);
  GameObject* b = Instantiate(*prefab);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->tag, "Enemy");
  EXPECT_EQ(a->layer, 8);
  EXPECT_EQ(a->transform()->position(), Vector3(10, 0, 0));
  EXPECT_EQ(b->transform()->localScale(), Vector3(2));

  // References to objects inside the prefab must lead into this copy, not into the template or the
  // other copy.
  for (GameObject* go : {a, b}) {
    auto* holder = go->GetComponent<RefHolder>();
    ASSERT_NE(holder, nullptr);
    Transform* weapon = go->transform()->Find("Model/Hand/Weapon");
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(holder->self.get(), go);
    EXPECT_EQ(holder->tip.get(), weapon->Find("Tip"));
    EXPECT_EQ(holder->peer.get(), weapon->gameObject()->GetComponent<RefHolder>());
    ASSERT_EQ(holder->list.size(), 3u);
    EXPECT_EQ(holder->list[1].get(), go->transform()->Find("Model/Hand")->gameObject());
    // Assets are shared, not copied: the pointer is the very one the database returns.
    EXPECT_EQ(holder->asset, db.Get<KitchenSink>("items/sword"));

    // The nested blade keeps its own references and takes the overrides.
    auto* blade = weapon->gameObject()->GetComponent<RefHolder>();
    EXPECT_EQ(weapon->gameObject()->tag, "Weapon");
    // The value 5 comes from the outer prefab's override. The self and tip links below must still
    // point inside the nested blade.
    EXPECT_EQ(blade->hits, 5);
    EXPECT_EQ(blade->asset, db.Get<KitchenSink>("items/shield"));
    EXPECT_EQ(blade->self.get(), weapon->gameObject());
    EXPECT_EQ(blade->tip.get(), weapon->Find("Tip"));
    EXPECT_FALSE(weapon->Find("Tip")->gameObject()->activeSelf());
    EXPECT_EQ(weapon->Find("Tip")->gameObject()->tag, "Tip");

    GameObject* hidden = go->transform()->Find("Hidden")->gameObject();
    // Two separate flags are read from the data: the object is inactive and its component is
    // disabled as well.
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_FALSE(hidden->GetComponent<RefHolder>()->enabled());
  }
  // The template itself is untouched by its copies.
  EXPECT_EQ(prefab->root()->transform()->Find("Model/Hand/Weapon")->gameObject()->GetComponent<RefHolder>()->hits, 5);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(AssetDatabaseTest, WiredResponsesCallComponentsAndEventAssets) {
  AssetDatabase db(kFixtures / "good");
  ASSERT_EQ(db.LoadAll(), 0);
  GameObject* go = Instantiate(*db.FindPrefab("prefabs/fighter"));
  auto* holder = go->GetComponent<RefHolder>();
  auto* blade = go->transform()->Find("Model/Hand/Weapon")->gameObject()->GetComponent<RefHolder>();
  auto* hit = db.Get<TestEvent>("items/hit");

  holder->onFire.Invoke();
  // The blade starts at 5 from the override, so one Invoke has to add 10.
  EXPECT_EQ(blade->hits, 15);
  EXPECT_EQ(hit->raised, 1);
  // A call without a fixed argument passes the event's own.
  holder->onObject.Invoke(blade->gameObject());
  EXPECT_EQ(holder->taken, blade->gameObject());
}

TEST_F(AssetDatabaseTest, BrokenFilesAreReportedAndTheRestLoads) {
  AssetDatabase db(kFixtures / "broken");
  LogCapture log;
  int problems = db.LoadAll();
  // Each problem counted by LoadAll must have one log line, so the number and the log cannot drift
  // apart.
  EXPECT_EQ(problems, int(log.lines().size()));

  // Both texts must be in the same line. A missing one is recorded as a failure without stopping
  // the test, so one run names all that are absent.
  auto hasLine = [&](const std::string& file, const std::string& what) {
    for (auto& l : log.lines())
      if (l.find(file) != std::string::npos && l.find(what) != std::string::npos) return true;
    ADD_FAILURE() << "no line for " << file << ": " << what;
    return false;
  };
  hasLine("not_json.json", "not valid JSON");
  hasLine("empty.json", "not valid JSON");
  hasLine("unknown_type.json", "unknown type \"NoSuchType\"");
  hasLine("wrong_types.json", "i: expected a 32-bit integer");
  hasLine("wrong_types.json", "mood: expected one of Calm, Angry");
  hasLine("dangling.json", "other: no asset 'items/nowhere'");
  hasLine("dangling.json", "prefab: no prefab 'prefabs/nowhere'");
  hasLine("unknown_field.json", "unknown field 'colour' for KitchenSink");
  hasLine("bad_refs.json", "no object at path 'No/Such/Child'");
  hasLine("bad_refs.json", "unknown component type 'NoSuchComponent'");
  hasLine("bad_refs.json", "RefHolder has no method 'NoSuchMethod'");
  hasLine("bad_refs.json", "no prefab 'prefabs/missing'");
  hasLine("bad_refs.json", "contains itself");
  // There are 13 expected lines above. The exact total shows that nothing else was reported.
  EXPECT_EQ(problems, 13);

  // A file that cannot be parsed or has an unknown type yields no asset, while one with single bad
  // fields, as below, keeps its good values.
  EXPECT_EQ(db.Find("not_json"), nullptr);
  EXPECT_EQ(db.Find("unknown_type"), nullptr);
  EXPECT_EQ(db.Get<KitchenSink>("wrong_types")->s, "kept");
  EXPECT_EQ(db.Get<KitchenSink>("wrong_types")->f, 2.5f);
  EXPECT_EQ(db.Get<KitchenSink>("dangling")->s, "still here");
  EXPECT_EQ(db.Get<KitchenSink>("unknown_field")->i, 4);

  // The broken prefab still instantiates with everything that was right.
  Prefab* bad = db.FindPrefab("prefabs/bad_refs");
  ASSERT_NE(bad, nullptr);
  GameObject* copy = Instantiate(*bad);
  // The unknown component and the bad references are reported, but the two valid holders on the
  // root survive.
  EXPECT_EQ(copy->GetComponents<RefHolder>().size(), 2u);
  EXPECT_EQ(copy->GetComponent<RefHolder>()->hits, 2);
  EXPECT_NE(copy->transform()->Find("Ghost"), nullptr);
  EXPECT_NE(copy->transform()->Find("Self"), nullptr);  // a stand-in keeps the slot
}

TEST_F(AssetDatabaseTest, ReloadOverwritesInPlaceAndKeepsValuesOnBadFiles) {
  // The test rewrites files, so it works on a copy and leaves the shared fixtures as they are.
  std::filesystem::copy(kFixtures / "good", dataDir / "assets", std::filesystem::copy_options::recursive);
  AssetDatabase db(dataDir / "assets");
  ASSERT_EQ(db.LoadAll(), 0);
  // Both pointers are taken before any reload, to show later that the objects were updated in
  // place.
  auto* sword = db.Get<KitchenSink>("items/sword");
  Prefab* blade = db.FindPrefab("prefabs/blade");

  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before Reload reads it.
  std::ofstream(dataDir / "assets/items/sword.json") << R"({"type": "KitchenSink", "i": 99})";
  EXPECT_TRUE(db.Reload("items/sword"));
  // The address must not change, as other assets such as the shield hold pointers to it.
  EXPECT_EQ(db.Get<KitchenSink>("items/sword"), sword);
  EXPECT_EQ(sword->i, 99);
  EXPECT_EQ(sword->s, "Sword \"of\" tests");  // members not in the file keep their values

  LogCapture log;
  // First a file cut off in the middle, then valid JSON of another type. Both reloads must fail,
  // log one line each and leave i at 99.
  std::ofstream(dataDir / "assets/items/sword.json") << R"({"type": "KitchenSink", "i": )";
  EXPECT_FALSE(db.Reload("items/sword"));
  std::ofstream(dataDir / "assets/items/sword.json") << R"({"type": "TestEvent"})";
  EXPECT_FALSE(db.Reload("items/sword"));
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(sword->i, 99);

  // The new file has neither the Tip child nor a RefHolder. Unlike an asset's fields, parts of a
  // prefab that are absent from the file disappear on reload, while the Prefab object keeps its
  // address.
  std::ofstream(dataDir / "assets/prefabs/blade.json") << R"({"name": "Blade2", "children": [{"name": "Edge"}]})";
  EXPECT_TRUE(db.Reload("prefabs/blade"));
  EXPECT_EQ(db.FindPrefab("prefabs/blade"), blade);
  EXPECT_EQ(blade->name(), "Blade2");
  EXPECT_NE(blade->root()->transform()->Find("Edge"), nullptr);
  EXPECT_EQ(blade->root()->transform()->Find("Tip"), nullptr);
  EXPECT_EQ(blade->root()->GetComponent<RefHolder>(), nullptr);
}

}  // namespace
