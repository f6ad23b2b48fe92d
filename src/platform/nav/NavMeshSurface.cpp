#include "platform/nav/NavMeshSurface.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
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
// One bake of the tiles whose input changed: the worker fills `results` (one per
// entry of `bake`), then sets `done`. `remove` lists baked tiles the geometry no
// longer reaches.
struct NavBakeJob {
  std::thread thread;
  std::atomic<bool> done{false};
  std::shared_ptr<const NavSolids> solids;
  NavBakeSettings settings;
  std::vector<std::pair<int, int>> bake, remove;
  std::vector<std::vector<int>> tileSolids;
  std::vector<uint64_t> hashes;
  std::vector<NavRuntime::TileUpdate> results;

  // The tiles are baked side by side on a few threads: a room that appears touches
  // several tiles, and a fixed-step run waits for all of them at the frame boundary
  // it lands on. Each tile's result has its own slot, so the threads never decide
  // what the mesh holds and every run lands the same data.
  void Run() {
    std::vector<std::thread> helpers;
    const size_t wanted = bake.empty() ? 0 : std::min(bake.size(), BakeThreads()) - 1;
    try {
      while (helpers.size() < wanted) helpers.emplace_back([this] { BakeTiles(); });
    } catch (const std::system_error&) {
      // Fewer helpers than asked for: the threads there are share the tiles.
    }
    BakeTiles();
    for (std::thread& t : helpers) t.join();
  }

  // Frame boundaries from the start to the landing, in a run that lands bakes on
  // fixed frames: one a tile, so the frames between can take a tile each.
  int boundariesToLand = 1, boundariesWaited = 0;

  // Takes one tile no one has taken and bakes it; false when none was left. A waiting
  // frame's share.
  bool BakeOneTile() {
    const size_t i = next.fetch_add(1, std::memory_order_relaxed);
    if (i >= bake.size()) return false;
    BakeTile(i);
    return true;
  }

  // Takes tiles until none is left.
  void BakeTiles() {
    while (BakeOneTile()) {
    }
  }

  // The frame that must land the bake joins in rather than sleeping: headless frames
  // come a fraction of a millisecond apart, so the landing can come before the
  // workers of a busy machine get their cores. It takes the tiles no one has taken, gives the
  // workers a moment for the ones in their hands, and then bakes those again itself:
  // a worker the machine has stopped would otherwise hold the frame for its whole
  // time slice (10-20 ms). A tile bakes the same on any thread; the first result in stands.
  void FinishHere() {
    BakeTiles();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(1500);
    while (!AllWritten() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    for (size_t i = 0; i < bake.size(); ++i)
      if (written[i].load(std::memory_order_acquire) == kUnwritten) BakeTile(i);
    // A worker that won a slot is moving its result in: a moment.
    while (!AllWritten()) std::this_thread::yield();
  }

  void BakeTile(size_t i) {
    NavRuntime::TileUpdate update{bake[i].first, bake[i].second,
                                  BakeNavTile(*solids, tileSolids[i], settings, bake[i].first, bake[i].second)};
    uint8_t expected = kUnwritten;
    if (!written[i].compare_exchange_strong(expected, kWriting, std::memory_order_acq_rel)) return;
    results[i] = std::move(update);
    written[i].store(kWritten, std::memory_order_release);
  }

  bool AllWritten() const {
    for (size_t i = 0; i < bake.size(); ++i)
      if (written[i].load(std::memory_order_acquire) != kWritten) return false;
    return true;
  }

  std::atomic<size_t> next{0};
  // Per tile: whether its result is in. Sized with `results`, before any thread starts.
  static constexpr uint8_t kUnwritten = 0, kWriting = 1, kWritten = 2;
  std::unique_ptr<std::atomic<uint8_t>[]> written;

  // Threads one bake may use, itself included: enough for the tiles of a room,
  // while leaving the game's own threads a core.
  static size_t BakeThreads() {
    static const size_t n = std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 5) - 1;
    return n;
  }
};
}  // namespace detail

struct NavMeshSurface::TilePlan {
  std::shared_ptr<detail::NavSolids> solids;
  // Per tile: the hash of its input and the solids that reach it.
  std::map<std::pair<int, int>, std::pair<uint64_t, std::vector<int>>> tiles;
  // Set when the geometry needs more tiles than a mesh holds.
  std::string error;
};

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
  b.tileSize = s.tileSize;
  return b;
}

// A mesh holds at most this many tiles (see the polygon reference bits of NavRuntime).
constexpr long kMaxTiles = 1024;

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
      tileSize(o.tileSize),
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

NavMeshSurface::TilePlan NavMeshSurface::Plan(Geometry g) const {
  TilePlan plan;
  const detail::NavBakeSettings settings = SettingsOf(*this);
  uint64_t settingsHash = 1469598103934665603ull;
  Mix(settingsHash, &settings, sizeof settings);
  plan.solids = std::make_shared<detail::NavSolids>(
      detail::MakeNavSolids(std::move(g.verts), std::move(g.tris), std::move(g.solidEnds)));
  const detail::NavSolids& in = *plan.solids;
  const int nv = int(in.verts.size() / 3);
  std::map<std::pair<int, int>, std::vector<std::pair<uint64_t, int>>> reach;
  long cells = 0;
  int begin = 0;
  for (size_t i = 0; i < in.solidEnds.size(); ++i) {
    // By positions, not indices: other colliders coming and going renumber the vertices.
    uint64_t h = 1469598103934665603ull;
    for (int t = begin * 3; t < in.solidEnds[i] * 3; ++t) {
      int v = in.tris[size_t(t)];
      if (v >= 0 && v < nv)
        Mix(h, &in.verts[size_t(v) * 3], 3 * sizeof(float));
      else
        Mix(h, &v, sizeof v);
    }
    begin = in.solidEnds[i];
    int x0, z0, x1, z1;
    detail::TilesTouched(in.bounds[i], settings, &x0, &z0, &x1, &z1);
    cells += long(x1 - x0 + 1) * long(z1 - z0 + 1);
    if (cells > kMaxTiles) {
      plan.error = "the geometry needs more than " + std::to_string(kMaxTiles) + " tiles of " +
                   std::to_string(detail::TileWorldSize(settings)) + " units; raise tileSize";
      plan.tiles.clear();
      return plan;
    }
    for (int x = x0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z) reach[{x, z}].emplace_back(h, int(i));
  }
  for (auto& [key, list] : reach) {
    // The order colliders are listed in does not change a tile's input.
    std::sort(list.begin(), list.end());
    uint64_t h = settingsHash;
    std::vector<int> ids;
    for (const auto& [solidHash, id] : list) {
      Mix(h, &solidHash, sizeof solidHash);
      ids.push_back(id);
    }
    plan.tiles.emplace(key, std::make_pair(h, std::move(ids)));
  }
  return plan;
}

void NavMeshSurface::Changes(const TilePlan& plan, bool all, std::vector<std::pair<int, int>>* bake,
                             std::vector<std::pair<int, int>>* remove) const {
  for (const auto& [key, tile] : plan.tiles) {
    auto it = tileHashes_.find(key);
    if (all || it == tileHashes_.end() || it->second != tile.first) bake->push_back(key);
  }
  for (const auto& [key, hash] : tileHashes_)
    if (!plan.tiles.count(key)) remove->push_back(key);
}

void NavMeshSurface::FrameBoundary() {
  if (job_) {
    if (!landBakesOnFixedFrames) {
      if (job_->done.load(std::memory_order_acquire)) FinishBake();
    } else if (++job_->boundariesWaited >= job_->boundariesToLand) {
      FinishBake();
    } else {
      job_->BakeOneTile();
    }
  }
  if (!retiring_.empty()) JoinRetired(false);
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

namespace {

// Fills `job` with what `plan` asks to bake; false when nothing changed.
bool FillJob(detail::NavBakeJob& job, const std::shared_ptr<detail::NavSolids>& solids,
             const std::map<std::pair<int, int>, std::pair<uint64_t, std::vector<int>>>& tiles,
             detail::NavBakeSettings settings) {
  job.solids = solids;
  job.settings = settings;
  for (const auto& key : job.bake) {
    const auto& tile = tiles.at(key);
    job.hashes.push_back(tile.first);
    job.tileSolids.push_back(tile.second);
  }
  // Sized before any thread starts, so that every baker writes only its own slots.
  job.results.resize(job.bake.size());
  job.written = std::make_unique<std::atomic<uint8_t>[]>(job.bake.size());
  return !job.bake.empty() || !job.remove.empty();
}

}  // namespace

void NavMeshSurface::StartBake() {
  dirty_ = false;
  const detail::NavBakeSettings settings = SettingsOf(*this);
  if (std::string why = detail::CheckBakeSettings(settings); !why.empty()) {
    uint64_t h = 1469598103934665603ull;
    Mix(h, &settings, sizeof settings);
    if (h != refusedSettings_)
      LogWarning("NavMeshSurface '" + name() + "': bake failed: " + why + "; keeping the previous navmesh");
    refusedSettings_ = h;
    return;
  }
  TilePlan plan = Plan(Collect());
  if (!plan.error.empty()) {
    LogWarning("NavMeshSurface '" + name() + "': bake failed: " + plan.error + "; keeping the previous navmesh");
    return;
  }
  auto job = std::make_unique<detail::NavBakeJob>();
  Changes(plan, false, &job->bake, &job->remove);
  if (!FillJob(*job, plan.solids, plan.tiles, settings)) return;
  job->boundariesToLand = std::max<int>(1, int(job->bake.size()));
  detail::NavBakeJob* raw = job.get();
  try {
    raw->thread = std::thread([raw] {
      raw->Run();
      raw->done.store(true, std::memory_order_release);
    });
  } catch (const std::system_error& e) {
    // No thread to be had: bake here rather than not at all.
    LogWarning("NavMeshSurface '" + name() + "': no worker thread (" + e.what() + "), baking on the main thread");
    raw->Run();
    Apply(*raw);
    return;
  }
  job_ = std::move(job);
}

void NavMeshSurface::FinishBake() {
  if (!job_->done.load(std::memory_order_acquire)) job_->FinishHere();
  std::unique_ptr<detail::NavBakeJob> job = std::move(job_);
  Apply(*job);
  // Its workers may still be baking a tile this frame baked again; they are joined once done.
  retiring_.push_back(std::move(job));
  JoinRetired(false);
}

void NavMeshSurface::JoinRetired(bool wait) {
  std::erase_if(retiring_, [wait](const std::unique_ptr<detail::NavBakeJob>& job) {
    if (!wait && !job->done.load(std::memory_order_acquire)) return false;
    if (job->thread.joinable()) job->thread.join();
    return true;
  });
}

void NavMeshSurface::CancelBake() {
  JoinRetired(true);
  if (!job_) return;
  if (job_->thread.joinable()) job_->thread.join();
  job_.reset();
  // The geometry it was baking is still to be baked.
  dirty_ = true;
}

bool NavMeshSurface::Apply(detail::NavBakeJob& job) {
  lastBakedTiles_.clear();
  std::vector<detail::NavRuntime::TileUpdate> updates;
  std::string firstError;
  int failed = 0;
  for (size_t i = 0; i < job.bake.size(); ++i) {
    // A failing input is not retried until it changes.
    tileHashes_[job.bake[i]] = job.hashes[i];
    detail::NavRuntime::TileUpdate& u = job.results[i];
    if (!u.result.ok() && !u.result.empty) {
      if (failed++ == 0) firstError = u.result.error;
      continue;
    }
    updates.push_back(std::move(u));
  }
  for (const auto& key : job.remove) {
    tileHashes_.erase(key);
    detail::NavRuntime::TileUpdate gone{key.first, key.second, {}};
    gone.result.empty = true;
    updates.push_back(std::move(gone));
  }
  const bool had = runtime_->hasMesh();
  std::string error;
  bool changed = false;
  if (!updates.empty())
    changed = runtime_->ApplyTiles(updates, detail::TileWorldSize(job.settings), &error, current() == this);
  for (const auto& u : updates) lastBakedTiles_.emplace_back(u.x, u.z);
  if (failed > 0)
    LogWarning("NavMeshSurface '" + name() + "': bake failed: " + firstError +
               (failed > 1 ? " (" + std::to_string(failed) + " tiles)" : "") + "; keeping the previous navmesh there");
  if (!error.empty()) LogWarning("NavMeshSurface '" + name() + "': " + error + "; keeping the previous navmesh there");
  if (had && !runtime_->hasMesh())
    Log("NavMeshSurface '" + name() + "': nothing walkable left to bake; navmesh cleared");
  if (changed) ++bakeCount_;
  return failed == 0 && error.empty() && runtime_->hasMesh();
}

bool NavMeshSurface::BakeNow(bool all) {
  CancelBake();
  dirty_ = false;
  if (PhysicsWorld* w = PhysicsWorld::Get()) seenGeometryVersion_ = w->staticGeometryVersion();
  const detail::NavBakeSettings settings = SettingsOf(*this);
  if (std::string why = detail::CheckBakeSettings(settings); !why.empty()) {
    LogWarning("NavMeshSurface '" + name() + "': bake failed: " + why + "; keeping the previous navmesh");
    return false;
  }
  TilePlan plan = Plan(Collect());
  if (!plan.error.empty()) {
    LogWarning("NavMeshSurface '" + name() + "': bake failed: " + plan.error + "; keeping the previous navmesh");
    return false;
  }
  detail::NavBakeJob job;
  Changes(plan, all, &job.bake, &job.remove);
  if (!FillJob(job, plan.solids, plan.tiles, settings)) {
    lastBakedTiles_.clear();
    return runtime_->hasMesh();
  }
  job.Run();
  return Apply(job);
}

bool NavMeshSurface::BuildNavMesh() { return BakeNow(true); }

bool NavMeshSurface::RebakeChangedTiles() { return BakeNow(false); }

}  // namespace engine
