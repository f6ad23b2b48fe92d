// Scenes by build index: building from JSON, the wake order, asynchronous swaps,
// failed loads, and the saved options surviving from one run to the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/RegisterAllTypes.h"
#include "core/GameEventListener.h"
#include "core/GameStateManager.h"
#include "core/VariableAssets.h"
#include "platform/core/Time.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/TestTypes.h"
#include "platform/scene/GameData.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileWriter.h"
#include "support/EngineFixture.h"

using namespace testtypes;
using testing_support::LogCapture;

namespace {

// Drives the scene manager one frame at a time and checks which objects wake, in what order, and
// how many frames a swap takes. LoadScene swaps before it returns, while LoadSceneAsync hands back
// an operation that finishes during later Frames calls, so tests tick first and then read its
// flags. Recorder components append their lifecycle calls to one static list, which has to be
// cleared before a sequence is compared. Tests that need special scenes write JSON into the data
// folder and bind it to a spare build index. The ShippedScenes tests load the game's own assets
// through GameData instead.
const std::filesystem::path kFixtures = BRAWLER_FIXTURE_DIR "/data";

class SceneManagerTest : public testing_support::EngineTest {
 protected:
  // The test types are registered before the assets load, so that assets and scenes can name them.
  // Indices 0 and 1 are bound for every test here; other indices are free for a test's own files.
  void SetUp() override {
    EngineTest::SetUp();
    RegisterTestTypes();
    Recorder::calls.clear();
    ASSERT_EQ(db.LoadAll(), 0);
    manager.SetBuildScene(0, "scenes/one");
    manager.SetBuildScene(1, "scenes/two");
  }
  // Drops the scene while the manager and the asset database still exist, since members are
  // destroyed only after TearDown.
  void TearDown() override {
    engine.SetScene(nullptr);
    EngineTest::TearDown();
  }
  // Declared before the manager, which is constructed from it and so must also be destroyed first.
  AssetDatabase db{kFixtures / "good"};
  SceneManager manager{engine, db};
};

TEST_F(SceneManagerTest, ASceneWakesInFileOrderWithItsReferences) {
  ASSERT_TRUE(manager.LoadScene(0));
  EXPECT_EQ(manager.activeBuildIndex(), 0);
  EXPECT_EQ(engine.scene()->name(), "one");
  // Each object gets Awake and OnEnable as a pair before the next one wakes. Start is absent
  // because no frame has run yet.
  EXPECT_EQ(Recorder::calls,
            (std::vector<std::string>{"Awake first", "OnEnable first", "Awake second", "OnEnable second"}));
  Frames(1);
  EXPECT_EQ(Recorder::calls.back(), "Start second");

  GameObject* first = Scene::Find("First");
  GameObject* second = Scene::Find("Second");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->transform()->parent(), nullptr);
  // Compares addresses: the reference must lead to the very component living in this scene.
  EXPECT_EQ(first->GetComponent<Recorder>()->other.get(), second->GetComponent<Recorder>());
  Transform* held = second->transform()->Find("Held");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->gameObject()->GetComponent<RefHolder>()->self.get(), held->gameObject());
  // The holder object must not be left in a finished scene. With Held being a child, exactly two
  // roots remain.
  EXPECT_EQ(Scene::Find("__scene_holder"), nullptr);
  EXPECT_EQ(engine.scene()->RootObjects().size(), 2u);
}

TEST_F(SceneManagerTest, AsyncLoadSwapsAtAFrameBoundary) {
  ASSERT_TRUE(manager.LoadScene(0));
  Frames(1);
  auto* sword = db.Get<KitchenSink>("items/sword");
  // A paused game must not block the swap, and the new scene has to begin at normal speed, as
  // checked at the end.
  Time::timeScale = 0.f;
  Recorder::calls.clear();

  auto op = manager.LoadSceneAsync(1);
  EXPECT_FALSE(op->isDone);
  EXPECT_NE(Scene::Find("First"), nullptr);  // the old scene runs until the frame ends
  Frames(1);
  ASSERT_TRUE(op->isDone);  // the same frame in every run
  EXPECT_FALSE(op->failed);
  EXPECT_EQ(manager.activeBuildIndex(), 1);
  EXPECT_EQ(Scene::Find("First"), nullptr);
  EXPECT_NE(Scene::Find("Only"), nullptr);
  // The whole old scene is disabled before the new one wakes. The swap comes at the end of the
  // frame, so no Start of the new scene is in the list yet.
  EXPECT_EQ(Recorder::calls,
            (std::vector<std::string>{"OnDisable first", "OnDisable second", "Awake two", "OnEnable two"}));
  EXPECT_EQ(Time::timeScale, 1.f);
  EXPECT_EQ(db.Get<KitchenSink>("items/sword"), sword);  // assets outlive scenes
}

TEST_F(SceneManagerTest, AFailedLoadKeepsTheCurrentScene) {
  ASSERT_TRUE(manager.LoadScene(0));
  manager.SetBuildScene(5, "scenes/nowhere");
  std::filesystem::copy(kFixtures / "broken/scenes/bad.json", dataDir / "bad.json");
  // Build scenes are named relative to the asset root and without .json, so a file in the data
  // folder is reached by a relative path that leads out of that root.
  manager.SetBuildScene(6, std::filesystem::relative(dataDir / "bad", db.root()).generic_string());

  LogCapture log;
  EXPECT_FALSE(manager.LoadScene(9));
  // Both requests are made within one frame and both are finished, as failures, after a single
  // tick. Index 9 was never bound, so the call above fails at once.
  auto missing = manager.LoadSceneAsync(5);
  auto broken = manager.LoadSceneAsync(6);
  Frames(1);
  EXPECT_TRUE(missing->isDone && missing->failed);
  EXPECT_TRUE(broken->isDone && broken->failed);
  // One line per failure, in the order of the requests.
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_NE(log.lines()[0].find("No scene has build index 9"), std::string::npos);
  EXPECT_NE(log.lines()[1].find("nowhere.json: cannot read the scene"), std::string::npos) << log.lines()[1];
  EXPECT_NE(log.lines()[2].find("bad.json: not valid JSON"), std::string::npos) << log.lines()[2];
  EXPECT_NE(Scene::Find("First"), nullptr);
  EXPECT_EQ(manager.activeBuildIndex(), 0);
}

// The arena is loaded anew for every level: a scene read once is built again from
// what was read, and a file written since is read again.
TEST_F(SceneManagerTest, ASceneLoadedAgainIsBuiltAgainAndAFileWrittenSinceIsReadAnew) {
  ASSERT_TRUE(manager.LoadScene(0));
  const auto file = dataDir / "again.json";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // load starts.
  std::ofstream(file) << R"({"objects": [{"name": "Before"}]})";
  manager.SetBuildScene(4, std::filesystem::relative(dataDir / "again", db.root()).generic_string());
  for (int load = 0; load < 2; ++load) {
    auto op = manager.LoadSceneAsync(4);
    Frames(1);
    ASSERT_TRUE(op->isDone && !op->failed) << "load " << load;
    EXPECT_NE(Scene::Find("Before"), nullptr) << "load " << load;
  }
  std::ofstream(file) << R"({"objects": [{"name": "AfterTheEdit"}]})";
  auto op = manager.LoadSceneAsync(4);
  Frames(1);
  ASSERT_TRUE(op->isDone && !op->failed);
  EXPECT_NE(Scene::Find("AfterTheEdit"), nullptr);
  EXPECT_EQ(Scene::Find("Before"), nullptr);
}

TEST_F(SceneManagerTest, AScenePastTheReadersLimitsFailsWithOneLine) {
  ASSERT_TRUE(manager.LoadScene(0));
  // The first number starts at column 37 and exceeds the largest double, about 1.8e308. The second
  // text opens 100000 brackets, far past the limit of 200 levels.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"objects": [{"name": "x", "layer": 1e400}]})", "line 1, column 37: the number 1e400 is too large"},
      {R"({"objects": [)" + std::string(100000, '[') + std::string(100000, ']') + "]}",
       "nested deeper than 200 levels"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::ofstream(dataDir / ("deep" + std::to_string(i) + ".json")) << cases[i].first;
    manager.SetBuildScene(
        7, std::filesystem::relative(dataDir / ("deep" + std::to_string(i)), db.root()).generic_string());
    // A new capture for each case, so the single expected line belongs to this load alone.
    LogCapture log;
    auto op = manager.LoadSceneAsync(7);
    Frames(1);
    EXPECT_TRUE(op->isDone && op->failed);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("deep" + std::to_string(i) + ".json: not valid JSON: "), std::string::npos)
        << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(cases[i].second), std::string::npos) << log.lines()[0];
    EXPECT_NE(Scene::Find("First"), nullptr);
  }
}

TEST_F(SceneManagerTest, ALargeSceneSwapsOverHeldFramesInTheOrderOfAOneFrameSwap) {
  // Three top objects, each a tree larger than one frame's share.
  const size_t perTree = SceneManager::kObjectsPerFrame;
  std::string objects;
  for (const char* label : {"a", "b", "c"}) {
    std::string leaves;
    for (size_t i = 0; i < perTree; ++i) leaves += std::string(i ? "," : "") + R"({"name": "leaf"})";
    objects += std::string(objects.empty() ? "" : ",") + R"({"name": "Tree)" + label +
               R"(", "components": [{"type": "Recorder", "label": ")" + label + R"("}], "children": [)" + leaves + "]}";
  }
  std::ofstream(dataDir / "large.json") << R"({"name": "large", "objects": [)" + objects + "]}";
  manager.SetBuildScene(3, std::filesystem::relative(dataDir / "large", db.root()).generic_string());
  ASSERT_TRUE(manager.LoadScene(0));
  // Lets the first scene's Start calls happen now, so that the cleared list below records nothing
  // but the swap.
  Frames(1);
  Recorder::calls.clear();
  Time::timeScale = 0.5f;
  const float time = Time::time;

  auto op = manager.LoadSceneAsync(3);
  int frames = 0;
  // The limit of 20 frames turns a load that never ends into a failure instead of a hang.
  for (; !op->isDone && frames < 20; ++frames) {
    Frames(1);
    // While the swap is under way the engine holds its frames: they tick, but game time stands
    // still.
    if (!op->isDone) {
      EXPECT_TRUE(engine.framesHeld());
    }
  }
  ASSERT_TRUE(op->isDone);
  EXPECT_FALSE(op->failed);
  EXPECT_GE(frames, 4) << "built, then each tree woke on a frame of its own";
  EXPECT_FALSE(engine.framesHeld());
  // The leaves carry no Recorder, so each tree shows up once, through its root. Start is missing
  // because it waits for the first frame after the hold.
  EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"OnDisable first", "OnDisable second", "Awake a", "OnEnable a",
                                                       "Awake b", "OnEnable b", "Awake c", "OnEnable c"}));
  // At a time scale of 0.5, one frame of 1/60 s adds 0.5/60, about 0.0083. The held frames add
  // nothing.
  EXPECT_FLOAT_EQ(Time::time, time + 0.5f / 60.f) << "only the frame that asked for the load passed";
  EXPECT_EQ(Time::timeScale, 1.f);
  EXPECT_EQ(manager.activeBuildIndex(), 3);
  EXPECT_EQ(engine.scene()->objectCount(), 3 * (perTree + 1));
  EXPECT_EQ(Scene::Find("__scene_holder"), nullptr);
  Frames(1);
  EXPECT_EQ(Recorder::calls.back(), "Start c");
}

// Leaving a scene whose one tree holds thousands of objects (the pool's folders at the end of a
// level): its branches go a frame's share at a time, the tree's own root last.
TEST_F(SceneManagerTest, AnOldTreeLargerThanAFramesShareGoesBranchByBranch) {
  // Even a single branch is larger than a frame's share, so the removal has to stop and resume
  // inside a branch. The tree holds 1 + 3 * (perBranch + 1) objects.
  const size_t perBranch = SceneManager::kObjectsPerFrame + 100;
  std::string branches;
  for (int b = 0; b < 3; ++b) {
    std::string leaves;
    for (size_t i = 0; i < perBranch; ++i) leaves += std::string(i ? "," : "") + R"({"name": "leaf"})";
    branches += std::string(b ? "," : "") + R"({"name": "Branch", "children": [)" + leaves + "]}";
  }
  std::ofstream(dataDir / "pots.json")
      << R"({"name": "pots", "objects": [{"name": "Pots", "components": [{"type": "Recorder", "label": "pots"}], )"
      << R"("children": [)" << branches << "]}]}";
  manager.SetBuildScene(5, std::filesystem::relative(dataDir / "pots", db.root()).generic_string());
  auto in = manager.LoadSceneAsync(5);
  for (int frames = 0; !in->isDone && frames < 40; ++frames) Frames(1);
  ASSERT_EQ(manager.activeBuildIndex(), 5);
  Frames(1);
  Scene* old = engine.scene();
  const size_t total = old->objectCount();
  ASSERT_EQ(total, 1 + 3 * (perBranch + 1));

  auto out = manager.LoadSceneAsync(0);
  size_t before = total, largestDrop = 0;
  int frames = 0;
  for (; !out->isDone && frames < 40; ++frames) {
    Frames(1);
    // Once the engine has moved on, the old scene may be destroyed, so the pointer is compared but
    // no longer followed.
    if (engine.scene() != old) break;
    largestDrop = std::max(largestDrop, before - old->objectCount());
    before = old->objectCount();
  }
  EXPECT_LE(largestDrop, SceneManager::kObjectsPerFrame) << "no frame took more than its share of the old tree";
  // The tree is larger than three shares, so at one share per frame it cannot go in fewer than
  // four frames.
  EXPECT_GE(frames, 4);
  for (int i = 0; !out->isDone && i < 40; ++i) Frames(1);
  ASSERT_TRUE(out->isDone && !out->failed);
  EXPECT_NE(Scene::Find("First"), nullptr);
  EXPECT_EQ(Scene::Find("Pots"), nullptr);
}

// Asks for the scene of `next` as soon as it wakes.
class Bouncer : public Component {
 public:
  int next = 0;
  // Asks for a load while its own scene is still being swapped in.
  void Awake() override { SceneManager::Get()->LoadSceneAsync(next); }
};

TEST_F(SceneManagerTest, ScenesThatLoadEachOtherOnWakingSwapOncePerFrame) {
  // Registration lets the scene files name the type and fill in next, so it comes before the
  // loads.
  RegisterType<Bouncer, Component>("Bouncer").Field("next", &Bouncer::next);
  for (auto [name, next] : {std::pair{"ping", 8}, std::pair{"pong", 7}}) {
    std::ofstream(dataDir / (std::string(name) + ".json"))
        << R"({"objects": [{"name": "B", "components": [{"type": "Bouncer", "next": )" << next << "}]}]}";
    // ping asks for 8 and is bound to 7; pong asks for 7 and is bound to 8.
    manager.SetBuildScene(next == 8 ? 7 : 8, std::filesystem::relative(dataDir / name, db.root()).generic_string());
  }
  manager.LoadSceneAsync(7);
  for (int frame = 0; frame < 4; ++frame) {
    Frames(1);
    // The frames show 7, 8, 7, 8. A request made in Awake waits for the next frame; served at
    // once, the two scenes would load each other without end.
    EXPECT_EQ(manager.activeBuildIndex(), frame % 2 == 0 ? 7 : 8);
  }
}

TEST_F(SceneManagerTest, QuitAsksTheEngineToStop) {
  // Quitting is a request that the engine can be asked about; the process goes on running.
  SceneManager::Quit();
  EXPECT_TRUE(engine.quitRequested());
}

class ShippedScenes : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterAllTypes();
  }
};

TEST_F(ShippedScenes, OptionsAndFlagsSurviveFromOneRunToTheNext) {
  {
    // The first run lives in its own block, so its GameData is gone before the files are checked
    // and the second run begins.
    GameData data(engine, BRAWLER_ASSET_DIR, dataDir.string());
    ASSERT_EQ(data.assetProblems(), 0);
    ASSERT_TRUE(data.LoadFirstScene("menu"));
    EXPECT_EQ(data.scenes().activeBuildIndex(), 0);
    Frames(5);
    data.assets().Get<game::BooleanSO>("options/gore")->Boolean = false;
    data.assets().Get<game::FloatVariableRangeSO>("options/brightness")->Value = 0.3f;
    data.assets().Get<game::BooleanSO>("characters/has_done_tut")->Boolean = true;
  }
  // Finishes the pending writes, so that the checks below do not race with them.
  engine::file_writer::Flush();
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(std::filesystem::exists(dataDir / ("Options_" + std::to_string(i) + ".pso")));
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(std::filesystem::exists(dataDir / ("Progress_" + std::to_string(i) + ".pso")));

  GameData data(engine, BRAWLER_ASSET_DIR, dataDir.string());
  EXPECT_TRUE(data.assets().Get<game::BooleanSO>("options/gore")->Boolean);  // the authored value, until loaded
  // Loading the menu is what brings the saved values in: gore reads true before this call and
  // false after it.
  ASSERT_TRUE(data.LoadFirstScene("menu"));
  EXPECT_FALSE(data.assets().Get<game::BooleanSO>("options/gore")->Boolean);
  EXPECT_EQ(data.assets().Get<game::FloatVariableRangeSO>("options/brightness")->Value, 0.3f);
  EXPECT_TRUE(data.assets().Get<game::BooleanSO>("characters/has_done_tut")->Boolean);
}

TEST_F(ShippedScenes, TheArenaWiresThePlayerDeathChannelToTheGameState) {
  GameData data(engine, BRAWLER_ASSET_DIR, dataDir.string());
  ASSERT_TRUE(data.LoadFirstScene("arena"));
  Frames(1);
  ASSERT_TRUE(game::GameStateManager::Instance);
  EXPECT_TRUE(game::GameStateManager::Instance->playerAlive);
  // No frame runs between raising the event and the checks, so the listener has to react within
  // Raise.
  data.assets().Get<game::GameEvent>("events/player_death")->Raise();
  EXPECT_EQ(game::GameStateManager::Instance->gameState, game::GameStateManager::GameState::End);
  EXPECT_FALSE(game::GameStateManager::Instance->playerAlive);
}

}  // namespace
