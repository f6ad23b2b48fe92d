// Sections: loading (one piece: Load; tiles: ApplyTiles; Clear); queries
// (FindNearest, HasCompletePath, SnapDestination); the crowd (RebuildCrowd,
// AddToCrowd, Place, Remove, Release/Adopt); steering (RequestTarget, SyncParams,
// Step, WriteBack).
#include "platform/nav/NavRuntime.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"

namespace engine::detail {

std::vector<NavMeshAgent*>& EnabledAgents() {
  static std::vector<NavMeshAgent*> agents;
  return agents;
}

namespace {

constexpr int kInitialCrowd = 128;
// A path across a whole tiled arena crosses many small polygons.
constexpr int kQueryNodes = 4096;
// Polygon references are 32 bits: 10 of them name a tile (1024 tiles, a square
// arena some 500 m across at 16 m tiles), 12 a polygon in it; the rest are salt.
constexpr int kTileBits = 10;
constexpr int kPolyBits = 12;
// Larger agents still walk; only their neighbour search is sized by this.
constexpr float kMaxAgentRadius = 1.f;
// How far, in agent radii, an agent looks for the neighbours and walls it steers around.
constexpr float kNeighbourRangeRadii = 12.f;
// A transform this far from where the agent left it was moved by someone else.
constexpr float kMovedSq = 1e-3f * 1e-3f;
// Steering converges on the goal without ever quite touching it.
constexpr float kArriveSlack = 0.05f;
// Below this speed the agent keeps its facing (no jitter while it settles).
constexpr float kTurnMinSpeedSq = 0.1f * 0.1f;
// A destination that moved less than this is slid along the mesh instead of planned anew.
constexpr float kAdjustRange = 1.f;
constexpr float kBrakeFloor = 0.1f;
// The least game time one crowd step covers. Shorter than any real frame at full
// speed, so walking stays smooth at every frame rate; in slow motion (a hit-stop
// runs at a hundredth of the speed) frames gather their time until it is due
// instead of paying a whole step for a hundredth of a frame's motion.
constexpr float kMinStep = 1.f / 240.f;

Vector3 V(const float* f) { return Vector3(f[0], f[1], f[2]); }

// Avoidance samples velocities around the one the agent steers for. An agent
// with no move target steers for none: Detour would still sample a full ring of
// velocities for it every step, only to pick standing still (or to sidestep a
// walker that avoids it anyway), so it goes without while it stands.
unsigned char FlagsOf(const NavMeshAgent& a, bool steering) {
  unsigned char f = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
  if (steering && a.obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance)
    f |= DT_CROWD_OBSTACLE_AVOIDANCE;
  return f;
}

}  // namespace

NavRuntime::NavRuntime() = default;

NavRuntime::~NavRuntime() { Clear(); }

Vector3 NavRuntime::PlacementExtents(const NavMeshAgent& a) {
  float horizontal = std::max(1.f, 2.f * a.radius);
  return Vector3(horizontal, std::max(1.f, a.height), horizontal);
}

bool NavRuntime::Load(NavBakeResult&& baked, std::string* error, bool adopt) {
  if (!baked.ok()) {
    if (error) *error = baked.error.empty() ? "no data" : baked.error;
    return false;
  }
  int size = baked.size;
  int polys = baked.polyCount;
  unsigned char* data = baked.Release();
  dtNavMesh* mesh = dtAllocNavMesh();
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  dtStatus st = mesh && query ? mesh->init(data, size, DT_TILE_FREE_DATA) : DT_FAILURE;
  if (dtStatusFailed(st)) {
    // The mesh took no ownership of data it rejected.
    dtFree(data);
    dtFreeNavMesh(mesh);
    dtFreeNavMeshQuery(query);
    if (error) *error = "Detour rejected the baked data";
    return false;
  }
  if (dtStatusFailed(query->init(mesh, kQueryNodes))) {
    dtFreeNavMesh(mesh);
    dtFreeNavMeshQuery(query);
    if (error) *error = "Detour could not make a query object for the mesh";
    return false;
  }
  // Agents carry their velocity over to the new crowd.
  ReleaseAllKeepingVelocity();
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
  mesh_ = mesh;
  query_ = query;
  polyCount_ = polys;
  tileSize_ = 0.f;
  tilePolys_.clear();
  snapValid_ = false;
  if (!filter_) filter_ = new dtQueryFilter();
  RebuildCrowd(std::max(capacity_, kInitialCrowd));
  if (adopt) AdoptAll();
  return true;
}

bool NavRuntime::ApplyTiles(std::vector<TileUpdate>& tiles, float tileSize, std::string* error, bool adopt) {
  if (!mesh_ || tileSize_ != tileSize) {
    dtNavMeshParams params{};
    params.tileWidth = params.tileHeight = tileSize;
    params.maxTiles = 1 << kTileBits;
    params.maxPolys = 1 << kPolyBits;
    dtNavMesh* mesh = dtAllocNavMesh();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    if (!mesh || !query || dtStatusFailed(mesh->init(&params)) || dtStatusFailed(query->init(mesh, kQueryNodes))) {
      dtFreeNavMesh(mesh);
      dtFreeNavMeshQuery(query);
      if (error) *error = "Detour could not make a tiled mesh";
      return false;
    }
    ReleaseAllKeepingVelocity();
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    mesh_ = mesh;
    query_ = query;
    tileSize_ = tileSize;
    tilePolys_.clear();
  }
  // The crowd holds polygon references; everyone leaves it while tiles change.
  ReleaseAllKeepingVelocity();
  bool any = false;
  for (TileUpdate& t : tiles) {
    const std::pair<int, int> key{t.x, t.z};
    const bool replacing = t.result.ok() || t.result.empty;
    if (!replacing) continue;
    if (dtTileRef old = mesh_->getTileRefAt(t.x, t.z, 0)) {
      mesh_->removeTile(old, nullptr, nullptr);
      tilePolys_.erase(key);
      any = true;
    }
    if (!t.result.ok()) continue;
    const int size = t.result.size, polys = t.result.polyCount;
    unsigned char* data = t.result.Release();
    if (dtStatusFailed(mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      if (error && error->empty())
        *error = "Detour rejected tile " + std::to_string(t.x) + "," + std::to_string(t.z) +
                 " (more tiles or polygons than the mesh holds)";
      continue;
    }
    tilePolys_[key] = polys;
    any = true;
  }
  polyCount_ = 0;
  for (const auto& [key, polys] : tilePolys_) polyCount_ += polys;
  snapValid_ = false;
  if (!filter_) filter_ = new dtQueryFilter();
  if (tilePolys_.empty()) {
    Clear();
    return any;
  }
  RebuildCrowd(std::max(capacity_, kInitialCrowd));
  if (adopt) AdoptAll();
  return any;
}

bool NavRuntime::HasTile(int x, int z) const { return tileSize_ > 0.f && tilePolys_.count({x, z}) > 0; }

void NavRuntime::Clear() {
  ReleaseAll();
  dtFreeCrowd(crowd_);
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
  delete filter_;
  crowd_ = nullptr;
  query_ = nullptr;
  mesh_ = nullptr;
  filter_ = nullptr;
  polyCount_ = 0;
  tileSize_ = 0.f;
  tilePolys_.clear();
  snapValid_ = false;
}

bool NavRuntime::FindNearest(const Vector3& p, const Vector3& halfExtents, Vector3* nearest) const {
  if (!query_) return false;
  dtPolyRef ref = 0;
  float out[3];
  dtStatus st = query_->findNearestPoly(&p.x, &halfExtents.x, filter_, &ref, out);
  if (dtStatusFailed(st) || !ref) return false;
  if (nearest) *nearest = V(out);
  return true;
}

bool NavRuntime::HasCompletePath(const Vector3& from, const Vector3& to, const Vector3& halfExtents) const {
  if (!query_) return false;
  dtPolyRef start = 0, end = 0;
  float startPt[3], endPt[3];
  if (dtStatusFailed(query_->findNearestPoly(&from.x, &halfExtents.x, filter_, &start, startPt)) || !start)
    return false;
  if (dtStatusFailed(query_->findNearestPoly(&to.x, &halfExtents.x, filter_, &end, endPt)) || !end) return false;
  // Long enough for a path across a whole arena; a cut-off path ends short of `end`.
  constexpr int kMaxPolys = 4096;
  std::vector<dtPolyRef> path(kMaxPolys);
  int count = 0;
  dtStatus st = query_->findPath(start, end, startPt, endPt, filter_, path.data(), &count, kMaxPolys);
  return !dtStatusFailed(st) && count > 0 && path[count - 1] == end;
}

bool NavRuntime::SnapDestination(const Vector3& p, Vector3* nearest) {
  if (!snapValid_ || p != snapFrom_) {
    snapFrom_ = p;
    // Destinations may sit on props or on a fighter's head: search a tall box.
    snapFound_ = FindNearest(p, Vector3(2.f, 4.f, 2.f), &snapTo_);
    snapValid_ = query_ != nullptr;
  }
  if (snapFound_ && nearest) *nearest = snapTo_;
  return snapFound_;
}

void NavRuntime::RebuildCrowd(int capacity) {
  ReleaseAllKeepingVelocity();
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  capacity_ = capacity;
  if (!mesh_) return;
  crowd_ = dtAllocCrowd();
  if (!crowd_ || !crowd_->init(capacity, kMaxAgentRadius, mesh_)) {
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    LogWarning("Navigation: could not make a crowd of " + std::to_string(capacity) + " agents");
    return;
  }
  // Four avoidance qualities, from few velocity samples to many.
  static const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
  dtObstacleAvoidanceParams p;
  std::memcpy(&p, crowd_->getObstacleAvoidanceParams(0), sizeof p);
  for (int i = 0; i < 4; ++i) {
    p.velBias = 0.5f;
    p.adaptiveDivs = divs[i];
    p.adaptiveRings = rings[i];
    p.adaptiveDepth = depth[i];
    crowd_->setObstacleAvoidanceParams(i, &p);
  }
}

int NavRuntime::AddToCrowd(NavMeshAgent* a, const Vector3& point) {
  if (!crowd_) return -1;
  dtCrowdAgentParams p{};
  p.radius = std::max(0.05f, a->radius);
  p.height = std::max(0.1f, a->height);
  p.maxAcceleration = std::max(0.f, a->acceleration);
  p.maxSpeed = std::max(0.f, a->speed);
  p.collisionQueryRange = p.radius * kNeighbourRangeRadii;
  p.pathOptimizationRange = p.radius * 30.f;
  p.separationWeight = 2.f;
  p.updateFlags = FlagsOf(*a, false);
  p.obstacleAvoidanceType = (unsigned char)std::clamp(int(a->obstacleAvoidanceType) - 1, 0, 3);
  p.userData = a;
  int idx = crowd_->addAgent(&point.x, &p);
  if (idx >= 0) return idx;
  // Full: a crowd twice the size, everyone back in it, then this one.
  std::vector<NavMeshAgent*> members;
  for (NavMeshAgent* m : EnabledAgents())
    if (m->runtime_ == this) members.push_back(m);
  std::vector<Vector3> velocities;
  for (NavMeshAgent* m : members) velocities.push_back(m->velocity_);
  RebuildCrowd(capacity_ * 2);
  for (size_t i = 0; i < members.size(); ++i) {
    members[i]->velocity_ = velocities[i];
    if (Place(members[i], members[i]->transform()->position())) {
      dtVcopy(crowd_->getEditableAgent(members[i]->crowdIndex_)->vel, &velocities[i].x);
      if (members[i]->hasPath()) RequestTarget(members[i]);
    }
  }
  return crowd_ ? crowd_->addAgent(&point.x, &p) : -1;
}

bool NavRuntime::Place(NavMeshAgent* a, const Vector3& position) {
  Remove(a);
  if (!crowd_) return false;
  Vector3 foot = position - Vector3(0, a->baseOffset, 0);
  Vector3 nearest;
  if (!FindNearest(foot, PlacementExtents(*a), &nearest)) return false;
  int idx = AddToCrowd(a, nearest);
  if (idx < 0) {
    LogWarning("NavMeshAgent '" + a->name() + "': the crowd has no room for it");
    return false;
  }
  a->runtime_ = this;
  a->crowdIndex_ = idx;
  a->appliedStopped_ = a->isStopped;
  Transform* t = a->transform();
  if (a->updatePosition) t->SetPosition(nearest + Vector3(0, a->baseOffset, 0));
  a->placedAt_ = t->position();
  return true;
}

void NavRuntime::Remove(NavMeshAgent* a) {
  if (a->runtime_ == this && crowd_ && a->crowdIndex_ >= 0) crowd_->removeAgent(a->crowdIndex_);
  if (a->runtime_ == this) {
    a->runtime_ = nullptr;
    a->crowdIndex_ = -1;
  }
  a->velocity_ = a->desiredVelocity_ = Vector3(0.f);
}

void NavRuntime::ReleaseAll() {
  for (NavMeshAgent* a : EnabledAgents())
    if (a->runtime_ == this) Remove(a);
}

void NavRuntime::ReleaseAllKeepingVelocity() {
  std::vector<std::pair<NavMeshAgent*, Vector3>> moving;
  for (NavMeshAgent* a : EnabledAgents())
    if (a->runtime_ == this) moving.emplace_back(a, a->velocity_);
  ReleaseAll();
  for (auto& [a, v] : moving) a->velocity_ = v;
}

void NavRuntime::AdoptAll() {
  for (NavMeshAgent* a : EnabledAgents()) {
    Vector3 v = a->velocity_;
    if (!Place(a, a->transform()->position())) continue;
    dtVcopy(crowd_->getEditableAgent(a->crowdIndex_)->vel, &v.x);
    a->velocity_ = v;
    if (!a->hasPath()) continue;
    // The destination is snapped onto the new mesh; one that is no longer on it ends the path.
    if (SnapDestination(a->destination_, &a->target_))
      RequestTarget(a);
    else
      a->hasDestination_ = false;
  }
}

void NavRuntime::RequestTarget(NavMeshAgent* a) {
  if (!crowd_ || a->runtime_ != this || a->crowdIndex_ < 0 || a->isStopped) return;
  dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
  const float* t = &a->target_.x;
  if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
    float d2 = dtVdist2DSqr(ag->targetPos, t);
    if (d2 < 1e-8f && std::abs(ag->targetPos[1] - t[1]) < 1e-4f) return;
    // A chased target moves a little every frame: sliding the path's end keeps the
    // plan instead of restarting the search each frame.
    if (d2 < kAdjustRange * kAdjustRange && ag->corridor.moveTargetPosition(t, query_, filter_) &&
        dtVdist2DSqr(ag->corridor.getTarget(), t) < 1e-4f) {
      dtVcopy(ag->targetPos, t);
      ag->targetRef = ag->corridor.getLastPoly();
      return;
    }
  }
  dtPolyRef ref = 0;
  float nearest[3];
  const Vector3 ext(0.5f, 1.f, 0.5f);
  if (dtStatusFailed(query_->findNearestPoly(t, &ext.x, filter_, &ref, nearest)) || !ref) return;
  crowd_->requestMoveTarget(a->crowdIndex_, ref, nearest);
}

void NavRuntime::StopMoving(NavMeshAgent* a) {
  if (crowd_ && a->runtime_ == this && a->crowdIndex_ >= 0) crowd_->resetMoveTarget(a->crowdIndex_);
}

void NavRuntime::SyncParams(NavMeshAgent* a) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
  if (a->isStopped != a->appliedStopped_) {
    a->appliedStopped_ = a->isStopped;
    if (a->isStopped)
      crowd_->resetMoveTarget(a->crowdIndex_);
    else if (a->hasPath())
      RequestTarget(a);
  }
  float maxSpeed = std::max(0.f, a->speed);
  if (a->autoBraking && a->hasPath()) {
    // Slow down so that braking at `acceleration` ends at the stopping distance.
    float room = std::max(0.f, a->remaining_ - a->stoppingDistance);
    maxSpeed = std::min(maxSpeed, std::max(kBrakeFloor, std::sqrt(2.f * std::max(0.f, a->acceleration) * room)));
  }
  dtCrowdAgentParams& p = ag->params;
  float radius = std::max(0.05f, a->radius);
  unsigned char flags = FlagsOf(*a, ag->targetState != DT_CROWDAGENT_TARGET_NONE);
  unsigned char avoid = (unsigned char)std::clamp(int(a->obstacleAvoidanceType) - 1, 0, 3);
  if (p.maxSpeed == maxSpeed && p.radius == radius && p.height == std::max(0.1f, a->height) &&
      p.maxAcceleration == std::max(0.f, a->acceleration) && p.updateFlags == flags && p.obstacleAvoidanceType == avoid)
    return;
  dtCrowdAgentParams n = p;
  n.maxSpeed = maxSpeed;
  n.radius = radius;
  n.height = std::max(0.1f, a->height);
  n.maxAcceleration = std::max(0.f, a->acceleration);
  n.collisionQueryRange = radius * kNeighbourRangeRadii;
  n.pathOptimizationRange = radius * 30.f;
  n.updateFlags = flags;
  n.obstacleAvoidanceType = avoid;
  crowd_->updateAgentParameters(a->crowdIndex_, &n);
}

void NavRuntime::Step(float dt) {
  if (!crowd_) return;
  auto& agents = EnabledAgents();
  for (size_t i = 0; i < agents.size(); ++i) {
    NavMeshAgent* a = agents[i];
    if (a->runtime_ != this) continue;
    if (a->updatePosition) {
      Vector3 p = a->transform()->position();
      Vector3 d = p - a->placedAt_;
      if (glm::dot(d, d) > kMovedSq) {
        // Moved by hand or by physics: continue from there, toward the same destination.
        if (!Place(a, p)) continue;
        if (a->hasPath()) RequestTarget(a);
      }
    }
    SyncParams(a);
  }
  if (dt <= 0.f) return;
  pending_ += dt;
  if (pending_ < kMinStep) return;
  dt = pending_;
  pending_ = 0.f;
  crowd_->update(dt, nullptr);
  for (size_t i = 0; i < agents.size(); ++i)
    if (agents[i]->runtime_ == this) WriteBack(agents[i], dt);
}

int NavRuntime::velocitySamples() const { return crowd_ ? crowd_->getVelocitySampleCount() : 0; }

void NavRuntime::WriteBack(NavMeshAgent* a, float dt) {
  const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
  a->velocity_ = V(ag->vel);
  a->desiredVelocity_ = V(ag->dvel);
  Vector3 pos = V(ag->npos);
  if (a->hasPath()) {
    float remaining;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0) {
      remaining = 0.f;
      Vector3 prev = pos;
      for (int i = 0; i < ag->ncorners; ++i) {
        Vector3 c = V(&ag->cornerVerts[i * 3]);
        remaining += glm::length(c - prev);
        prev = c;
      }
      if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) remaining += glm::length(a->target_ - prev);
    } else {
      remaining = glm::length(a->target_ - pos);
    }
    a->remaining_ = remaining;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && remaining <= a->stoppingDistance + kArriveSlack) {
      a->arrived_ = true;
      crowd_->resetMoveTarget(a->crowdIndex_);
    }
  } else if (a->hasDestination_) {
    a->remaining_ = glm::length(a->target_ - pos);
  }

  Transform* t = a->transform();
  if (a->updatePosition) t->SetPosition(pos + Vector3(0, a->baseOffset, 0));
  if (a->updateRotation && dt > 0.f) {
    Vector3 flat(ag->vel[0], 0.f, ag->vel[2]);
    if (glm::dot(flat, flat) > kTurnMinSpeedSq)
      t->SetRotation(math::RotateTowards(t->rotation(), math::LookRotation(flat), std::max(0.f, a->angularSpeed) * dt));
  }
  a->placedAt_ = t->position();
}

}  // namespace engine::detail
