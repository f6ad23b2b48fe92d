// Navigation over a grown arena: a full bake of ten rooms joined by bridges, and
// the bake that follows when one more room appears on a nine-room mesh (only the
// tiles under the new room and its bridge). Both beside the same ten rooms'
// triangles baked by one call of the Recast pipeline, so results read as ratios.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

using namespace engine;

namespace {

constexpr float kSpacing = 28.f;

void Box(const Vector3& c, const Vector3& size) {
  GameObject* go = GameObject::Create("Box");
  go->transform()->SetPosition(c);
  go->AddComponent<BoxCollider>()->size = size;
}

// Room k of a snake over the lattice: a floor, four low walls with doorways,
// and the bridge back to room k-1.
void AddRoom(int k) {
  int row = k / 4, col = row % 2 ? 3 - k % 4 : k % 4;
  Vector3 c(float(col) * kSpacing, 0.f, float(row) * kSpacing);
  const float half = 9.f;
  Box(c + Vector3(0, -0.25f, 0), Vector3(2 * half, 0.5f, 2 * half));
  for (float s : {-1.f, 1.f}) {
    Box(c + Vector3(s * 5.5f, 0.55f, half - 0.3f), Vector3(7, 1.1f, 0.6f));
    Box(c + Vector3(s * 5.5f, 0.55f, -half + 0.3f), Vector3(7, 1.1f, 0.6f));
    Box(c + Vector3(half - 0.3f, 0.55f, s * 5.5f), Vector3(0.6f, 1.1f, 7));
    Box(c + Vector3(-half + 0.3f, 0.55f, s * 5.5f), Vector3(0.6f, 1.1f, 7));
  }
  if (k == 0) return;
  int prow = (k - 1) / 4, pcol = prow % 2 ? 3 - (k - 1) % 4 : (k - 1) % 4;
  Vector3 p(float(pcol) * kSpacing, 0.f, float(prow) * kSpacing);
  Vector3 mid = (c + p) * 0.5f;
  bool alongX = prow == row;
  Box(mid + Vector3(0, -0.27f, 0), alongX ? Vector3(kSpacing, 0.5f, 4) : Vector3(4, 0.5f, kSpacing));
}

struct World {
  World() {
    SetLogToConsole(false);
    Time::Reset();
    eng.SetScene(std::make_unique<Scene>("bench"));
    physics = std::make_unique<PhysicsWorld>(eng);
    surface = GameObject::Create("Navigation")->AddComponent<NavMeshSurface>();
    surface->autoUpdate = false;
  }
  Engine eng;
  std::unique_ptr<PhysicsWorld> physics;
  NavMeshSurface* surface = nullptr;
};

void BM_Arena_FullBake_TenRooms(benchmark::State& state) {
  World w;
  for (int k = 0; k < 10; ++k) AddRoom(k);
  for (auto _ : state)
    if (!w.surface->BuildNavMesh()) state.SkipWithError("bake failed");
  state.counters["polys"] = w.surface->polygonCount();
}
BENCHMARK(BM_Arena_FullBake_TenRooms)->Unit(benchmark::kMillisecond);

// One room joins a baked nine-room mesh: the cost of bringing the mesh up to date.
void BM_Arena_AddOneRoom(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<World>();
    for (int k = 0; k < 9; ++k) AddRoom(k);
    w->surface->BuildNavMesh();
    AddRoom(9);
    state.ResumeTiming();
    if (!w->surface->RebakeChangedTiles()) state.SkipWithError("bake failed");
    state.PauseTiming();
    state.counters["tiles"] = double(w->surface->lastBakedTiles().size());
    w.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Arena_AddOneRoom)->Unit(benchmark::kMillisecond);

// The same ten rooms as triangles gathered once, baked by one call of the
// Recast pipeline into a single tile: what the full bake costs beyond Recast's
// own work (gathering the colliders, tiling, the Detour mesh).
void BM_Arena_SingleTileRecast_TenRooms(benchmark::State& state) {
  std::vector<float> verts;
  std::vector<int> tris, solidEnds;
  {
    World w;
    for (int k = 0; k < 10; ++k) AddRoom(k);
    w.physics->ForEachStaticCollider([&](Collider& c) {
      c.AppendTriangles(verts, tris);
      solidEnds.push_back(int(tris.size() / 3));
    });
  }
  detail::NavBakeSettings settings;
  int polys = 0;
  for (auto _ : state) {
    auto r = detail::BakeNavMesh(verts, tris, settings, solidEnds);
    polys = r.polyCount;
    benchmark::DoNotOptimize(r.data);
  }
  state.counters["polys"] = polys;
}
BENCHMARK(BM_Arena_SingleTileRecast_TenRooms)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
