// The crowd's frame: 200 agents chasing a target that circles among pillars,
// once as game objects with NavMeshAgent components driven by the engine's
// frame, once as bare DetourCrowd calls on the same baked mesh with the same
// agent settings. One 1/60 s frame per iteration; compare the two as a ratio.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

// The arena: a 60 x 60 floor and a ring of pillars.
void BuildArena() {
  auto box = [](const Vector3& c, const Vector3& size) {
    GameObject* go = GameObject::Create("Box");
    go->transform()->SetPosition(c);
    go->AddComponent<BoxCollider>()->size = size;
  };
  box(Vector3(0, -0.25f, 0), Vector3(60, 0.5f, 60));
  for (int i = 0; i < 8; ++i) {
    float a = float(i) * 0.785398f;
    box(Vector3(std::cos(a) * 14.f, 1.5f, std::sin(a) * 14.f), Vector3(2, 3, 2));
  }
}

Vector3 Start(int i) { return Vector3(-25.f + float(i % 20) * 2.5f, 0.f, -25.f + float(i / 20) * 1.2f); }

Vector3 TargetAt(int frame) {
  float t = float(frame) * kFrame * 0.5f;
  return Vector3(std::cos(t) * 8.f, 0.f, std::sin(t) * 8.f);
}

// The game side: each chaser renews its agent's destination every frame.
class Chaser : public Component {
 public:
  Vector3* target = nullptr;
  NavMeshAgent* agent = nullptr;
  void Update() override { agent->SetDestination(*target); }
};

void BM_Crowd_Engine(benchmark::State& state) {
  const int n = int(state.range(0));
  SetLogToConsole(false);
  Time::Reset();
  Engine eng;
  eng.SetScene(std::make_unique<Scene>("bench"));
  auto physics = std::make_unique<PhysicsWorld>(eng);
  BuildArena();
  auto* surface = GameObject::Create("Navigation")->AddComponent<NavMeshSurface>();
  surface->autoUpdate = false;
  if (!surface->BuildNavMesh()) {
    state.SkipWithError("bake failed");
    return;
  }
  // Only the agents' frame is measured: the static world needs no physics steps.
  physics.reset();
  Vector3 target = TargetAt(0);
  for (int i = 0; i < n; ++i) {
    GameObject* go = GameObject::Create("Enemy");
    go->transform()->SetPosition(Start(i));
    auto* chaser = go->AddComponent<Chaser>();
    chaser->target = &target;
    chaser->agent = go->AddComponent<NavMeshAgent>();
    // Steer exactly as the bare crowd does: no braking ahead of the destination.
    chaser->agent->autoBraking = false;
  }
  int frame = 0;
  for (int i = 0; i < 120; ++i) {
    target = TargetAt(frame++);
    eng.Tick(kFrame);
  }
  bench::AllocScope allocs;
  for (auto _ : state) {
    target = TargetAt(frame++);
    eng.Tick(kFrame);
  }
  state.counters["allocs/frame"] = double(allocs.Per(state.iterations()));
  eng.SetScene(nullptr);
}
// A fixed number of frames, so both sides simulate the same stretch of the chase.
BENCHMARK(BM_Crowd_Engine)->Arg(200)->Iterations(600)->Unit(benchmark::kMicrosecond);

// The same agents on the same mesh with DetourCrowd alone: one nearest-polygon
// query for the target per frame, a slid or re-planned move target per agent,
// one crowd update.
void BM_Crowd_BareDetour(benchmark::State& state) {
  const int n = int(state.range(0));
  SetLogToConsole(false);
  Time::Reset();
  std::vector<float> verts;
  std::vector<int> tris, solidEnds;
  {
    Engine eng;
    eng.SetScene(std::make_unique<Scene>("bake"));
    PhysicsWorld physics(eng);
    BuildArena();
    // One solid per collider, as the surface bakes them.
    physics.ForEachStaticCollider([&](Collider& c) {
      c.AppendTriangles(verts, tris);
      solidEnds.push_back(int(tris.size() / 3));
    });
    eng.SetScene(nullptr);
  }
  detail::NavBakeResult baked = detail::BakeNavMesh(verts, tris, detail::NavBakeSettings{}, solidEnds);
  if (!baked.ok()) {
    state.SkipWithError("bake failed");
    return;
  }
  int size = baked.size;
  dtNavMesh* mesh = dtAllocNavMesh();
  mesh->init(baked.Release(), size, DT_TILE_FREE_DATA);
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  query->init(mesh, 2048);
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(256, 1.f, mesh);
  dtObstacleAvoidanceParams oa;
  std::memcpy(&oa, crowd->getObstacleAvoidanceParams(0), sizeof oa);
  oa.velBias = 0.5f;
  oa.adaptiveDivs = 7;
  oa.adaptiveRings = 2;
  oa.adaptiveDepth = 3;
  crowd->setObstacleAvoidanceParams(2, &oa);
  dtQueryFilter filter;
  const float ext[3] = {1.f, 2.f, 1.f}, destExt[3] = {2.f, 4.f, 2.f};
  for (int i = 0; i < n; ++i) {
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2.f;
    p.maxAcceleration = 8.f;
    p.maxSpeed = 3.5f;
    p.collisionQueryRange = p.radius * 12.f;
    p.pathOptimizationRange = p.radius * 30.f;
    p.separationWeight = 2.f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION |
                    DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 2;
    Vector3 s = Start(i);
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(&s.x, ext, &filter, &ref, nearest);
    crowd->addAgent(nearest, &p);
  }
  auto frameOnce = [&](int frame) {
    Vector3 target = TargetAt(frame);
    dtPolyRef ref = 0;
    float t[3];
    query->findNearestPoly(&target.x, destExt, &filter, &ref, t);
    for (int i = 0; i < n; ++i) {
      dtCrowdAgent* ag = crowd->getEditableAgent(i);
      if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && dtVdist2DSqr(ag->targetPos, t) < 1.f &&
          ag->corridor.moveTargetPosition(t, query, &filter) && dtVdist2DSqr(ag->corridor.getTarget(), t) < 1e-4f) {
        dtVcopy(ag->targetPos, t);
        ag->targetRef = ag->corridor.getLastPoly();
      } else {
        crowd->requestMoveTarget(i, ref, t);
      }
    }
    crowd->update(kFrame, nullptr);
  };
  int frame = 0;
  for (int i = 0; i < 120; ++i) frameOnce(frame++);
  bench::AllocScope allocs;
  for (auto _ : state) frameOnce(frame++);
  state.counters["allocs/frame"] = double(allocs.Per(state.iterations()));
  dtFreeCrowd(crowd);
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}
BENCHMARK(BM_Crowd_BareDetour)->Arg(200)->Iterations(600)->Unit(benchmark::kMicrosecond);

// Baking an arena of nine rooms (floors, walls with doorways, a few props): the
// time a background bake takes before new rooms can be walked.
void BM_NavBake_NineRooms(benchmark::State& state) {
  SetLogToConsole(false);
  Time::Reset();
  std::vector<float> verts;
  std::vector<int> tris, solidEnds;
  {
    Engine eng;
    eng.SetScene(std::make_unique<Scene>("rooms"));
    PhysicsWorld physics(eng);
    auto box = [](const Vector3& c, const Vector3& size) {
      GameObject* go = GameObject::Create("Box");
      go->transform()->SetPosition(c);
      go->AddComponent<BoxCollider>()->size = size;
    };
    for (int rx = 0; rx < 3; ++rx) {
      for (int rz = 0; rz < 3; ++rz) {
        Vector3 o(float(rx) * 30.f, 0.f, float(rz) * 30.f);
        box(o + Vector3(0, -0.25f, 0), Vector3(24, 0.5f, 24));
        // Walls on two sides, each with a doorway in the middle.
        for (float side : {-1.f, 1.f}) {
          box(o + Vector3(side * 7.5f, 1.5f, -12), Vector3(9, 3, 0.5f));
          box(o + Vector3(-12, 1.5f, side * 7.5f), Vector3(0.5f, 3, 9));
        }
        box(o + Vector3(4, 0.5f, 4), Vector3(2, 1, 2));
        box(o + Vector3(-5, 0.25f, 3), Vector3(3, 0.5f, 1));
      }
      // Corridors between the rooms.
      box(Vector3(float(rx) * 30.f, -0.25f, 45.f), Vector3(4, 0.5f, 6));
      box(Vector3(float(rx) * 30.f + 15.f, -0.25f, 0.f), Vector3(6, 0.5f, 4));
    }
    physics.ForEachStaticCollider([&](Collider& c) {
      c.AppendTriangles(verts, tris);
      solidEnds.push_back(int(tris.size() / 3));
    });
    eng.SetScene(nullptr);
  }
  int polys = 0;
  for (auto _ : state) {
    detail::NavBakeResult r = detail::BakeNavMesh(verts, tris, detail::NavBakeSettings{}, solidEnds);
    polys = r.polyCount;
    benchmark::DoNotOptimize(r.data);
  }
  state.counters["polygons"] = double(polys);
}
BENCHMARK(BM_NavBake_NineRooms)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
