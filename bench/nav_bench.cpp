// The crowd's frame: 200 agents chasing a target that circles among pillars,
// once as game objects with NavMeshAgent components driven by the engine's
// frame, once as bare DetourCrowd calls on the same baked mesh with the same
// agent settings. One 1/60 s frame per iteration; compare the two as a ratio.
//
// The fight's frame: 50 enemies closing in on one slowly moving target in a
// walled room, each stopping within reach of it (most stand, a jam walks), as
// the enemy mover drives them; the same again in bare Detour. The second
// argument is the avoidance quality (1 low .. 4 high). samples/frame counts the
// velocities obstacle avoidance weighed, standing the agents without a move
// target; the bare side's third argument 0 has every agent sample velocities,
// as a crowd left to Detour's defaults does.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "platform/nav/NavRuntime.h"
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

// The triangles of what `build` lays out, one solid per collider, as the surface bakes them.
void CollectSolids(void (*build)(), std::vector<float>& verts, std::vector<int>& tris, std::vector<int>& solidEnds) {
  Engine eng;
  eng.SetScene(std::make_unique<Scene>("bake"));
  PhysicsWorld physics(eng);
  build();
  physics.ForEachStaticCollider([&](Collider& c) {
    c.AppendTriangles(verts, tris);
    solidEnds.push_back(int(tris.size() / 3));
  });
  eng.SetScene(nullptr);
}

// A bare Detour crowd on the mesh the surface bakes from what `build` lays out,
// with the engine's four avoidance qualities (from few velocity samples to many).
struct BareCrowd {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  BareCrowd(void (*build)(), int capacity) {
    std::vector<float> verts;
    std::vector<int> tris, solidEnds;
    CollectSolids(build, verts, tris, solidEnds);
    detail::NavBakeResult baked = detail::BakeNavMesh(verts, tris, detail::NavBakeSettings{}, solidEnds);
    if (!baked.ok()) return;
    int size = baked.size;
    mesh = dtAllocNavMesh();
    mesh->init(baked.Release(), size, DT_TILE_FREE_DATA);
    query = dtAllocNavMeshQuery();
    query->init(mesh, 2048);
    crowd = dtAllocCrowd();
    crowd->init(capacity, 1.f, mesh);
    static const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
    dtObstacleAvoidanceParams oa;
    std::memcpy(&oa, crowd->getObstacleAvoidanceParams(0), sizeof oa);
    for (int i = 0; i < 4; ++i) {
      oa.velBias = 0.5f;
      oa.adaptiveDivs = divs[i];
      oa.adaptiveRings = rings[i];
      oa.adaptiveDepth = depth[i];
      crowd->setObstacleAvoidanceParams(i, &oa);
    }
  }
  ~BareCrowd() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
  BareCrowd(const BareCrowd&) = delete;
  BareCrowd& operator=(const BareCrowd&) = delete;
  bool ok() const { return crowd != nullptr; }
};

// An agent as the engine adds one: its size, speed, ranges and steering.
dtCrowdAgentParams BareAgent(float maxSpeed, unsigned char flags, unsigned char quality) {
  dtCrowdAgentParams p{};
  p.radius = 0.5f;
  p.height = 2.f;
  p.maxAcceleration = 8.f;
  p.maxSpeed = maxSpeed;
  p.collisionQueryRange = p.radius * 12.f;
  p.pathOptimizationRange = p.radius * 30.f;
  p.separationWeight = 2.f;
  p.updateFlags = flags;
  p.obstacleAvoidanceType = quality;
  return p;
}

Vector3 Start(int i) { return Vector3(-25.f + float(i % 20) * 2.5f, 0.f, -25.f + float(i / 20) * 1.2f); }

Vector3 TargetAt(int frame) {
  float t = float(frame) * kFrame * 0.5f;
  return Vector3(std::cos(t) * 8.f, 0.f, std::sin(t) * 8.f);
}

// The engine side's world: the geometry baked by a NavMeshSurface. Only the agents'
// frame is measured, so the physics world that fed the bake goes once it is done.
NavMeshSurface* BakeEngineWorld(Engine& eng, void (*build)()) {
  SetLogToConsole(false);
  Time::Reset();
  eng.SetScene(std::make_unique<Scene>("bench"));
  auto physics = std::make_unique<PhysicsWorld>(eng);
  build();
  auto* surface = GameObject::Create("Navigation")->AddComponent<NavMeshSurface>();
  surface->autoUpdate = false;
  return surface->BuildNavMesh() ? surface : nullptr;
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
  Engine eng;
  NavMeshSurface* surface = BakeEngineWorld(eng, BuildArena);
  if (!surface) {
    state.SkipWithError("bake failed");
    return;
  }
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
  BareCrowd bare(BuildArena, 256);
  if (!bare.ok()) {
    state.SkipWithError("bake failed");
    return;
  }
  dtNavMeshQuery* query = bare.query;
  dtCrowd* crowd = bare.crowd;
  dtQueryFilter filter;
  const float ext[3] = {1.f, 2.f, 1.f}, destExt[3] = {2.f, 4.f, 2.f};
  for (int i = 0; i < n; ++i) {
    const dtCrowdAgentParams p = BareAgent(3.5f,
                                           DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                                               DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE,
                                           2);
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
}
BENCHMARK(BM_Crowd_BareDetour)->Arg(200)->Iterations(600)->Unit(benchmark::kMicrosecond);

// --- 50 enemies around one target ---

constexpr float kReach = 1.f;  // the enemies' stopping distance

// A 24 x 24 room walled on every side, with two pillars inside.
void BuildRoom() {
  auto box = [](const Vector3& c, const Vector3& size) {
    GameObject* go = GameObject::Create("Box");
    go->transform()->SetPosition(c);
    go->AddComponent<BoxCollider>()->size = size;
  };
  box(Vector3(0, -0.25f, 0), Vector3(24, 0.5f, 24));
  for (float side : {-1.f, 1.f}) {
    box(Vector3(side * 12.f, 1.5f, 0), Vector3(0.5f, 3, 24));
    box(Vector3(0, 1.5f, side * 12.f), Vector3(24, 3, 0.5f));
  }
  box(Vector3(-5, 1.5f, 4), Vector3(1.5f, 3, 1.5f));
  box(Vector3(5, 1.5f, -4), Vector3(1.5f, 3, 1.5f));
}

// Enemies start on two rings around the target's start.
Vector3 RingStart(int i) {
  float a = float(i) * 0.4488f;  // 14 to a turn
  float r = 7.f + float(i % 3) * 1.4f;
  return Vector3(std::cos(a) * r, 0.f, std::sin(a) * r);
}

// The player moves about the middle of the room at a walk, now and then turning back.
Vector3 FighterAt(int frame) {
  float t = float(frame) * kFrame;
  return Vector3(std::sin(t * 0.3f) * 2.5f, 0.f, std::sin(t * 0.21f) * 2.f);
}

// The enemy mover: renews the destination while out of reach, stands once in reach.
class Closer : public Component {
 public:
  Vector3* target = nullptr;
  NavMeshAgent* agent = nullptr;
  void Update() override {
    Vector3 d = *target - transform()->position();
    if (glm::length(d) >= kReach) agent->SetDestination(*target);
  }
};

void BM_CrowdAroundTarget_Engine(benchmark::State& state) {
  const int n = int(state.range(0));
  Engine eng;
  NavMeshSurface* surface = BakeEngineWorld(eng, BuildRoom);
  if (!surface) {
    state.SkipWithError("bake failed");
    return;
  }
  Vector3 target = FighterAt(0);
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < n; ++i) {
    GameObject* go = GameObject::Create("Enemy");
    go->transform()->SetPosition(RingStart(i));
    auto* closer = go->AddComponent<Closer>();
    closer->target = &target;
    closer->agent = go->AddComponent<NavMeshAgent>();
    closer->agent->speed = 3.f;
    closer->agent->angularSpeed = 200.f;
    closer->agent->stoppingDistance = kReach;
    closer->agent->autoBraking = false;
    closer->agent->obstacleAvoidanceType = ObstacleAvoidanceType(state.range(1));
    agents.push_back(closer->agent);
  }
  int frame = 0;
  // The first seconds close the rings in; the fight is measured once they stand around it.
  for (int i = 0; i < 300; ++i) {
    target = FighterAt(frame++);
    eng.Tick(kFrame);
  }
  long long samples = 0, standing = 0;
  // How they move, outside the timing: pairs pressed into each other, how sharply
  // walkers swing their heading from frame to frame, how far they stay from the target.
  double overlaps = 0, swing = 0, gap = 0;
  long long swings = 0;
  std::vector<Vector3> lastVelocity(agents.size(), Vector3(0.f));
  bench::AllocScope allocs;
  for (auto _ : state) {
    target = FighterAt(frame++);
    eng.Tick(kFrame);
    state.PauseTiming();
    samples += surface->runtime()->velocitySamples();
    for (size_t i = 0; i < agents.size(); ++i) {
      NavMeshAgent* a = agents[i];
      standing += a->hasPath() ? 0 : 1;
      const Vector3 p = a->transform()->position();
      gap += glm::length(Vector3(p.x - target.x, 0.f, p.z - target.z));
      for (size_t j = i + 1; j < agents.size(); ++j) {
        const Vector3 q = agents[j]->transform()->position();
        if (glm::length(Vector3(p.x - q.x, 0.f, p.z - q.z)) < 0.7f) ++overlaps;
      }
      const Vector3 v = a->velocity(), w = lastVelocity[i];
      if (glm::length(v) > 0.5f && glm::length(w) > 0.5f) {
        swing += glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(v), glm::normalize(w)), -1.f, 1.f)));
        ++swings;
      }
      lastVelocity[i] = v;
    }
    state.ResumeTiming();
  }
  state.counters["allocs/frame"] = double(allocs.Per(state.iterations()));
  state.counters["samples/frame"] = double(samples) / double(state.iterations());
  state.counters["standing"] = double(standing) / double(state.iterations());
  state.counters["pressed_pairs"] = overlaps / double(state.iterations());
  state.counters["swing_deg/frame"] = swings ? swing / double(swings) : 0.0;
  state.counters["gap_m"] = gap / double(state.iterations() * agents.size());
  eng.SetScene(nullptr);
}
BENCHMARK(BM_CrowdAroundTarget_Engine)->Args({50, 3})->Args({50, 2})->Iterations(600)->Unit(benchmark::kMicrosecond);

// The same fight in bare Detour: the target snapped once a frame, each agent
// out of reach slid or sent toward it, one crowd update, then arrival within
// reach ends the agent's move target. With the third argument 1, an agent
// without a move target skips velocity sampling, as the engine's agents do.
void BM_CrowdAroundTarget_BareDetour(benchmark::State& state) {
  const int n = int(state.range(0));
  const unsigned char quality = (unsigned char)(state.range(1) - 1);
  const bool standingSkip = state.range(2) != 0;
  SetLogToConsole(false);
  Time::Reset();
  BareCrowd bare(BuildRoom, 128);
  if (!bare.ok()) {
    state.SkipWithError("bake failed");
    return;
  }
  dtNavMeshQuery* query = bare.query;
  dtCrowd* crowd = bare.crowd;
  dtQueryFilter filter;
  const unsigned char walking = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                                DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
  const float ext[3] = {1.f, 2.f, 1.f}, destExt[3] = {2.f, 4.f, 2.f}, targetExt[3] = {0.5f, 1.f, 0.5f};
  for (int i = 0; i < n; ++i) {
    const dtCrowdAgentParams p = BareAgent(3.f, walking, quality);
    Vector3 s = RingStart(i);
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(&s.x, ext, &filter, &ref, nearest);
    crowd->addAgent(nearest, &p);
  }
  auto frameOnce = [&](int frame) {
    Vector3 fighter = FighterAt(frame);
    dtPolyRef ref = 0;
    float t[3];
    query->findNearestPoly(&fighter.x, destExt, &filter, &ref, t);
    for (int i = 0; i < n; ++i) {
      dtCrowdAgent* ag = crowd->getEditableAgent(i);
      if (dtVdist(ag->npos, &fighter.x) >= kReach) {
        if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && dtVdist2DSqr(ag->targetPos, t) < 1.f &&
            ag->corridor.moveTargetPosition(t, query, &filter) && dtVdist2DSqr(ag->corridor.getTarget(), t) < 1e-4f) {
          dtVcopy(ag->targetPos, t);
          ag->targetRef = ag->corridor.getLastPoly();
        } else if (ag->targetState == DT_CROWDAGENT_TARGET_NONE || dtVdist2DSqr(ag->targetPos, t) > 1e-8f) {
          dtPolyRef tref = 0;
          float tn[3];
          query->findNearestPoly(t, targetExt, &filter, &tref, tn);
          crowd->requestMoveTarget(i, tref, tn);
        }
      }
      const unsigned char flags = standingSkip && ag->targetState == DT_CROWDAGENT_TARGET_NONE
                                      ? walking & ~DT_CROWD_OBSTACLE_AVOIDANCE
                                      : walking;
      if (ag->params.updateFlags != flags) {
        dtCrowdAgentParams p = ag->params;
        p.updateFlags = flags;
        crowd->updateAgentParameters(i, &p);
      }
    }
    crowd->update(kFrame, nullptr);
    long long standing = 0;
    for (int i = 0; i < n; ++i) {
      const dtCrowdAgent* ag = crowd->getAgent(i);
      if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0) {
        float remaining = 0.f;
        const float* prev = ag->npos;
        for (int c = 0; c < ag->ncorners; ++c) {
          remaining += dtVdist(prev, &ag->cornerVerts[c * 3]);
          prev = &ag->cornerVerts[c * 3];
        }
        if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) remaining += dtVdist(prev, ag->targetPos);
        if (remaining <= kReach + 0.05f) crowd->resetMoveTarget(i);
      }
      standing += ag->targetState == DT_CROWDAGENT_TARGET_NONE ? 1 : 0;
    }
    return standing;
  };
  int frame = 0;
  for (int i = 0; i < 300; ++i) frameOnce(frame++);
  long long samples = 0, standing = 0;
  bench::AllocScope allocs;
  for (auto _ : state) {
    standing += frameOnce(frame++);
    samples += crowd->getVelocitySampleCount();
  }
  state.counters["allocs/frame"] = double(allocs.Per(state.iterations()));
  state.counters["samples/frame"] = double(samples) / double(state.iterations());
  state.counters["standing"] = double(standing) / double(state.iterations());
}
BENCHMARK(BM_CrowdAroundTarget_BareDetour)
    ->Args({50, 3, 1})
    ->Args({50, 2, 1})
    ->Args({50, 2, 0})
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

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
