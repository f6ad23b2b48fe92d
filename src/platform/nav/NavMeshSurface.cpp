#include "platform/nav/NavMeshSurface.h"

#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavRuntime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

namespace detail {
// One background bake: the worker writes `result`, then sets `done`.
struct NavBakeJob {
  std::thread thread;
  std::atomic<bool> done{false};
  NavBakeResult result;
  uint64_t hash = 0;
};
}  // namespace detail

namespace {

std::vector<NavMeshSurface*>& Surfaces() {
  static std::vector<NavMeshSurface*> surfaces;
  return surfaces;
}

detail::NavBakeSettings SettingsOf(const NavMeshSurface& s) {
  detail::NavBakeSettings b;
  b.agentRadius = s.agentRadius;
  b.agentHeight = s.agentHeight;
  b.agentClimb = s.agentClimb;
  b.agentSlope = s.agentSlope;
  b.cellSize = s.cellSize;
  b.cellHeight = s.cellHeight;
  b.minRegionArea = s.minRegionArea;
  return b;
}

// FNV-1a over raw bytes: enough to tell whether the baked input changed.
void Mix(uint64_t& h, const void* data, size_t n) {
  auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
}

}  // namespace

NavMeshSurface::NavMeshSurface() : runtime_(std::make_unique<detail::NavRuntime>()) {}

NavMeshSurface::NavMeshSurface(const NavMeshSurface& o)
    : Component(o),
      layerMask(o.layerMask),
      agentRadius(o.agentRadius),
      agentHeight(o.agentHeight),
      agentClimb(o.agentClimb),
      agentSlope(o.agentSlope),
      cellSize(o.cellSize),
      cellHeight(o.cellHeight),
      minRegionArea(o.minRegionArea),
      autoUpdate(o.autoUpdate),
      runtime_(std::make_unique<detail::NavRuntime>()) {}

NavMeshSurface::~NavMeshSurface() {
  CancelBake();
  auto& list = Surfaces();
  std::erase(list, this);
  if (engine_) {
    engine_->RemoveSystem(stepSystem_);
    engine_->RemoveSystem(boundarySystem_);
  }
}

NavMeshSurface* NavMeshSurface::current() {
  auto& list = Surfaces();
  return list.empty() ? nullptr : list.back();
}

bool NavMeshSurface::hasNavMesh() const { return runtime_->hasMesh(); }
int NavMeshSurface::polygonCount() const { return runtime_->polyCount(); }

void NavMeshSurface::OnEnable() {
  NavMeshSurface* previous = current();
  Surfaces().push_back(this);
  if (previous) previous->runtime_->ReleaseAll();
  if (runtime_->hasMesh()) runtime_->AdoptAll();
  engine_ = Engine::Get();
  if (!engine_) {
    LogWarning("NavMeshSurface '" + name() + "': no engine is running, so nothing steps its agents");
    return;
  }
  // Agents step after Update and routines; the mesh is swapped between frames.
  stepSystem_ = engine_->AddSystem(
      FramePhase::Animate,
      [this] {
        if (current() == this) runtime_->Step(Time::deltaTime);
      },
      kNavMeshAgentOrder);
  boundarySystem_ = engine_->AddSystem(FramePhase::EndOfFrame, [this] { FrameBoundary(); });
  dirty_ = true;
}

void NavMeshSurface::OnDisable() {
  if (engine_) {
    engine_->RemoveSystem(stepSystem_);
    engine_->RemoveSystem(boundarySystem_);
    engine_ = nullptr;
  }
  CancelBake();
  bool wasCurrent = current() == this;
  std::erase(Surfaces(), this);
  if (wasCurrent) {
    runtime_->ReleaseAll();
    if (NavMeshSurface* next = current()) next->runtime_->AdoptAll();
  }
}

void NavMeshSurface::OnDestroy() { CancelBake(); }

NavMeshSurface::Geometry NavMeshSurface::Collect() const {
  Geometry g;
  PhysicsWorld* w = PhysicsWorld::Get();
  if (!w) return g;
  w->ForEachStaticCollider([&](Collider& c) {
    int layer = c.gameObject()->layer;
    if (layer < 0 || layer > 31 || !((uint32_t(layerMask) >> layer) & 1u)) return;
    c.AppendTriangles(g.verts, g.tris);
    int end = int(g.tris.size() / 3);
    if (end > (g.solidEnds.empty() ? 0 : g.solidEnds.back())) g.solidEnds.push_back(end);
  });
  return g;
}

uint64_t NavMeshSurface::Hash(const Geometry& g) const {
  uint64_t h = 1469598103934665603ull;
  detail::NavBakeSettings s = SettingsOf(*this);
  Mix(h, &s, sizeof s);
  Mix(h, g.verts.data(), g.verts.size() * sizeof(float));
  Mix(h, g.tris.data(), g.tris.size() * sizeof(int));
  Mix(h, g.solidEnds.data(), g.solidEnds.size() * sizeof(int));
  return h;
}

void NavMeshSurface::FrameBoundary() {
  if (job_ && job_->done.load(std::memory_order_acquire)) FinishBake();
  if (autoUpdate) {
    if (PhysicsWorld* w = PhysicsWorld::Get()) {
      uint64_t v = w->staticGeometryVersion();
      if (v != seenGeometryVersion_) {
        seenGeometryVersion_ = v;
        dirty_ = true;
      }
    }
  }
  // One bake at a time; changes made meanwhile are baked when it is in.
  if (dirty_ && !job_) StartBake();
}

void NavMeshSurface::StartBake() {
  dirty_ = false;
  auto geometry = std::make_shared<Geometry>(Collect());
  uint64_t hash = Hash(*geometry);
  if (hash == bakedHash_) return;
  auto job = std::make_unique<detail::NavBakeJob>();
  job->hash = hash;
  detail::NavBakeJob* raw = job.get();
  detail::NavBakeSettings settings = SettingsOf(*this);
  try {
    raw->thread = std::thread([raw, settings, geometry] {
      raw->result = detail::BakeNavMesh(geometry->verts, geometry->tris, settings, geometry->solidEnds);
      raw->done.store(true, std::memory_order_release);
    });
  } catch (const std::system_error& e) {
    // No thread to be had: bake here rather than not at all.
    LogWarning("NavMeshSurface '" + name() + "': no worker thread (" + e.what() + "), baking on the main thread");
    Apply(detail::BakeNavMesh(geometry->verts, geometry->tris, settings, geometry->solidEnds), hash);
    return;
  }
  job_ = std::move(job);
}

void NavMeshSurface::FinishBake() {
  job_->thread.join();
  std::unique_ptr<detail::NavBakeJob> job = std::move(job_);
  Apply(std::move(job->result), job->hash);
}

void NavMeshSurface::CancelBake() {
  if (!job_) return;
  if (job_->thread.joinable()) job_->thread.join();
  job_.reset();
  // The geometry it was baking is still to be baked.
  dirty_ = true;
}

bool NavMeshSurface::Apply(detail::NavBakeResult&& result, uint64_t hash) {
  // A failing input is not retried until it changes.
  bakedHash_ = hash;
  if (!result.warning.empty()) LogWarning("NavMeshSurface '" + name() + "': " + result.warning);
  if (result.empty) {
    if (runtime_->hasMesh()) Log("NavMeshSurface '" + name() + "': nothing walkable left to bake; navmesh cleared");
    runtime_->Clear();
    return false;
  }
  if (!result.ok()) {
    LogWarning("NavMeshSurface '" + name() + "': bake failed: " + result.error + "; keeping the previous navmesh");
    return false;
  }
  std::string error;
  if (!runtime_->Load(std::move(result), &error, current() == this)) {
    LogWarning("NavMeshSurface '" + name() + "': " + error + "; keeping the previous navmesh");
    return false;
  }
  ++bakeCount_;
  return true;
}

bool NavMeshSurface::BuildNavMesh() {
  CancelBake();
  dirty_ = false;
  if (PhysicsWorld* w = PhysicsWorld::Get()) seenGeometryVersion_ = w->staticGeometryVersion();
  Geometry g = Collect();
  uint64_t hash = Hash(g);
  return Apply(detail::BakeNavMesh(g.verts, g.tris, SettingsOf(*this), g.solidEnds), hash);
}

}  // namespace engine
