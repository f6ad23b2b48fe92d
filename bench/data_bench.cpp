// The data service's costs, each beside the bare work it wraps:
//  - loading every asset, prefab and scene file under assets/ against parsing
//    the same files with the JSON library alone;
//  - instantiating a 300-object prefab (a component with fields and a
//    reference per object) against building the same tree in code;
//  - a level change (the arena scene loaded over the arena, as after a win):
//    the longest frame of the load and the frames it is spread over, against
//    parsing the arena's scene file with the JSON library alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "AllocCounter.h"
#include "app/RegisterAllTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefab.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Field.h"
#include "platform/scene/GameData.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/FileWriter.h"

using namespace engine;

namespace {

class BenchPart : public Component {
 public:
  float speed = 0;
  Vector3 offset{0};
  Ptr<GameObject> peer;
};

void Register() {
  SetLogToConsole(false);
  game::RegisterAllTypes();
  RegisterType<BenchPart, Component>("BenchPart")
      .Field("speed", &BenchPart::speed)
      .Field("offset", &BenchPart::offset)
      .Field("peer", &BenchPart::peer);
}

constexpr int kGroups = 13, kPartsPerGroup = 22;  // 1 + 13 + 13 * 22 = 300 objects

nlohmann::json PartNode(const std::string& name, int i, const std::string& peerPath) {
  return {
      {"name", name},
      {"transform", {{"position", {i * 0.1, 0, 0}}}},
      {"components", {{{"type", "BenchPart"}, {"speed", i}, {"offset", {0, 1, 0}}, {"peer", {{"ref", peerPath}}}}}}};
}

// Writes a prefab of 300 objects into a fresh folder and returns the folder.
std::filesystem::path WritePrefabFolder() {
  nlohmann::json root = PartNode("Root", 0, "");
  root["children"] = nlohmann::json::array();
  for (int g = 0; g < kGroups; ++g) {
    std::string group = "Group" + std::to_string(g);
    nlohmann::json node = PartNode(group, g, "");
    node["children"] = nlohmann::json::array();
    for (int p = 0; p < kPartsPerGroup; ++p) node["children"].push_back(PartNode("Part" + std::to_string(p), p, group));
    root["children"].push_back(node);
  }
  auto dir = std::filesystem::temp_directory_path() / ("brawler_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "prefabs");
  std::ofstream(dir / "prefabs" / "big.json") << root.dump();
  return dir;
}

void BM_LoadAllAssets(benchmark::State& state) {
  Register();
  for (auto _ : state) {
    AssetDatabase db(BRAWLER_ASSET_DIR);
    benchmark::DoNotOptimize(db.LoadAll());
  }
}
BENCHMARK(BM_LoadAllAssets)->Unit(benchmark::kMillisecond);

// The bare cost: read and parse the same files, build nothing.
void BM_LoadAllAssetsBareParse(benchmark::State& state) {
  std::vector<std::filesystem::path> files;
  for (auto& e : std::filesystem::recursive_directory_iterator(BRAWLER_ASSET_DIR))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  for (auto _ : state) {
    for (auto& f : files) {
      std::ifstream in(f, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text.str()));
    }
  }
}
BENCHMARK(BM_LoadAllAssetsBareParse)->Unit(benchmark::kMillisecond);

void BM_Instantiate300ObjectPrefab(benchmark::State& state) {
  Register();
  Time::Reset();
  const auto dir = WritePrefabFolder();
  AssetDatabase db(dir);
  if (db.LoadAll() != 0) {
    state.SkipWithError("the bench prefab did not load cleanly");
    return;
  }
  Engine eng;
  eng.SetScene(std::make_unique<Scene>("bench"));
  const Prefab& prefab = *db.FindPrefab("prefabs/big");
  bench::AllocScope allocs;
  for (auto _ : state) {
    GameObject* copy = Instantiate(prefab);
    benchmark::DoNotOptimize(copy);
    DestroyImmediate(copy);
  }
  state.counters["allocs/copy"] = double(allocs.Per(state.iterations()));
  state.SetItemsProcessed(state.iterations() * 300);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Instantiate300ObjectPrefab)->Unit(benchmark::kMicrosecond);

// The bare cost: the same 300 objects, components and references made in code.
void BM_Build300ObjectsInCode(benchmark::State& state) {
  Register();
  Time::Reset();
  Engine eng;
  Scene* scene = eng.SetScene(std::make_unique<Scene>("bench"));
  bench::AllocScope allocs;
  for (auto _ : state) {
    GameObject* root = scene->CreateGameObject("Root");
    root->AddComponent<BenchPart>()->peer = root;
    for (int g = 0; g < kGroups; ++g) {
      GameObject* group = scene->CreateGameObject("Group" + std::to_string(g));
      group->transform()->SetParent(root->transform(), false);
      group->transform()->SetLocalPosition(Vector3(g * 0.1f, 0, 0));
      auto* part = group->AddComponent<BenchPart>();
      part->speed = float(g);
      part->peer = root;
      for (int p = 0; p < kPartsPerGroup; ++p) {
        GameObject* child = scene->CreateGameObject("Part" + std::to_string(p));
        child->transform()->SetParent(group->transform(), false);
        child->transform()->SetLocalPosition(Vector3(p * 0.1f, 0, 0));
        auto* c = child->AddComponent<BenchPart>();
        c->speed = float(p);
        c->offset = Vector3(0, 1, 0);
        c->peer = group;
      }
    }
    DestroyImmediate(root);
  }
  state.counters["allocs/copy"] = double(allocs.Per(state.iterations()));
  state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_Build300ObjectsInCode)->Unit(benchmark::kMicrosecond);

// From the frame that asks for the arena to the new arena's first frame (its
// Starts place the first room), each frame timed on its own.
void BM_ArenaSceneLoad(benchmark::State& state) {
  Register();
  Time::Reset();
  const auto dataDir = std::filesystem::temp_directory_path() / ("brawler_bench_data_" + std::to_string(::getpid()));
  Engine eng;
  PhysicsWorld physics(eng);
  double longestMs = 0, frames = 0;
  {
    GameData data(eng, BRAWLER_ASSET_DIR, dataDir.string());
    if (data.assetProblems() != 0 || !data.LoadFirstScene("arena")) {
      state.SkipWithError("the shipped arena did not load cleanly");
      return;
    }
    auto load = [&](bool timed) {
      auto op = data.scenes().LoadSceneAsync(SceneManager::kArena);
      for (int frame = 0; frame < 600; ++frame) {
        const bool done = op->isDone;
        auto begin = std::chrono::steady_clock::now();
        eng.Tick(1.f / 60.f);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        if (timed) {
          longestMs = std::max(longestMs, ms);
          ++frames;
        }
        if (done) break;
      }
    };
    // As a headless run: each navmesh bake lands on a fixed frame, so none is
    // left running into the load (a surface that goes waits for its bake).
    NavMeshSurface::landBakesOnFixedFrames = true;
    auto play = [&] {
      for (int frame = 0; frame < 120; ++frame) eng.Tick(1.f / 60.f);
    };
    load(false);  // sounds and music are made once per run
    play();
    for (auto _ : state) {
      load(true);
      state.PauseTiming();
      play();  // the rooms grow and bake, as in a level before it is won
      state.ResumeTiming();
    }
    NavMeshSurface::landBakesOnFixedFrames = false;
    eng.SetScene(nullptr);
  }
  file_writer::Flush();  // the scenes' saves are still being written on the writer thread
  std::filesystem::remove_all(dataDir);
  state.counters["longest_frame_ms"] = longestMs;
  state.counters["frames_per_load"] = frames / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_ArenaSceneLoad)->Unit(benchmark::kMillisecond)->Iterations(8);

// The bare cost: read and parse the arena's scene file, build nothing.
void BM_ArenaSceneBareParse(benchmark::State& state) {
  const auto file = std::filesystem::path(BRAWLER_ASSET_DIR) / "scenes" / "arena.json";
  for (auto _ : state) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text.str()));
  }
}
BENCHMARK(BM_ArenaSceneBareParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
