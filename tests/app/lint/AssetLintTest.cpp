// Loads every asset, prefab and scene the game ships and fails on any report.
// It knows every type through the one registration function the app uses.
#include <gtest/gtest.h>

#include "app/RegisterAllTypes.h"
#include "platform/core/Prefab.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/storage/DataFolder.h"
#include "support/EngineFixture.h"

namespace {

// Builds whatever the asset directory holds and fails if a single line is logged on the way. The
// fixture adds the game's types to the engine's own set-up; the test then loads the database,
// copies each prefab, and builds, activates and runs each scene for three frames. One log capture
// spans all of it, so a complaint from any stage shows up at the end.
class AssetLint : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterAllTypes();
    engine::SetPersistentDataPath(dataDir);
  }
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (auto& l : lines) out += l + "\n";
  return out;
}

TEST_F(AssetLint, EveryAssetPrefabAndSceneLoadsCleanly) {
  testing_support::LogCapture log;
  engine::AssetDatabase db(BRAWLER_ASSET_DIR);
  engine::AssetDatabase::SetMain(&db);
  EXPECT_EQ(db.LoadAll(), 0);
  EXPECT_FALSE(db.SceneIds().empty());

  for (const std::string& id : db.PrefabIds()) {
    engine::GameObject* copy = engine::Instantiate(*db.FindPrefab(id));
    EXPECT_NE(copy, nullptr) << id;
    engine::DestroyImmediate(copy);
  }
  for (const std::string& id : db.SceneIds()) {
    engine::JsonContext ctx;
    ctx.file = db.PathOf(id).string();
    auto doc = engine::ReadJsonFile(ctx.file, ctx);
    ASSERT_TRUE(doc) << id;
    engine::BuiltScene built = engine::BuildScene(*doc, db, ctx.file, id);
    EXPECT_EQ(built.problems, 0) << id;
    engine.SetScene(std::move(built.scene));
    built.Activate();
    Frames(3);
  }
  // The last scene is dropped before the log is read, so lines logged by that count too. The main
  // pointer is cleared because db is a local.
  engine.SetScene(nullptr);
  EXPECT_TRUE(log.lines().empty()) << Joined(log.lines());
  engine::AssetDatabase::SetMain(nullptr);
}

}  // namespace
