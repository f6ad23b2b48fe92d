// NavRuntime: one loaded navmesh with its query object and agent crowd. Owned
// by a NavMeshSurface; main thread only. The mesh is either one baked piece or
// a grid of tiles, each replaced on its own.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavMeshBuilder.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace engine {
class NavMeshAgent;
}

namespace engine::detail {

/// Every enabled agent whose object is active, in the order they were enabled.
std::vector<NavMeshAgent*>& EnabledAgents();

class NavRuntime {
 public:
  NavRuntime();
  ~NavRuntime();
  NavRuntime(const NavRuntime&) = delete;
  NavRuntime& operator=(const NavRuntime&) = delete;

  /// Swaps in freshly baked data and re-places every enabled agent on it, keeping
  /// velocities and destinations (when `adopt`: its surface is the current one).
  /// False (the old mesh kept) when Detour rejects it.
  bool Load(NavBakeResult&& baked, std::string* error, bool adopt);
  /// One tile of a tiled mesh: its new data, or an empty result to take it out.
  struct TileUpdate {
    int x = 0, z = 0;
    NavBakeResult result;
  };
  /// Replaces the listed tiles of a tiled mesh with sides of `tileSize` world
  /// units (starting one when there is none, or when the mesh was one piece) and
  /// re-places the agents as Load does. Tiles Detour rejects keep their old data;
  /// the first reason is in `error`, and the call still returns true when any
  /// tile went in.
  bool ApplyTiles(std::vector<TileUpdate>& tiles, float tileSize, std::string* error, bool adopt);
  /// Whether tile (x, z) holds data (a tiled mesh only).
  bool HasTile(int x, int z) const;
  /// Drops the mesh; every agent goes off the mesh.
  void Clear();
  bool hasMesh() const { return mesh_ != nullptr; }
  int polyCount() const { return polyCount_; }

  /// Nearest mesh point within the box of `halfExtents` around `p`.
  bool FindNearest(const Vector3& p, const Vector3& halfExtents, Vector3* nearest) const;
  /// True when the mesh joins the points nearest `from` and `to` (each within
  /// `halfExtents`) by a walkable path that reaches `to`'s polygon.
  bool HasCompletePath(const Vector3& from, const Vector3& to, const Vector3& halfExtents) const;
  /// The mesh point a destination at `p` leads to. Remembers the last answer:
  /// a crowd chasing one target asks the same question many times a frame.
  bool SnapDestination(const Vector3& p, Vector3* nearest);

  // --- agents ---
  /// Puts `a` into the crowd at the mesh point nearest `position` (its transform
  /// follows). False, and the agent off the mesh, when no point is near.
  bool Place(NavMeshAgent* a, const Vector3& position);
  /// Takes `a` out of the crowd.
  void Remove(NavMeshAgent* a);
  /// Re-places every enabled agent (this runtime's surface became the current one).
  void AdoptAll();
  /// Takes every agent out of the crowd.
  void ReleaseAll();
  /// As ReleaseAll, but the agents keep their velocity for the crowd that replaces this one.
  void ReleaseAllKeepingVelocity();
  /// Sends `a` toward its target_ (replanning only when the target moved far).
  void RequestTarget(NavMeshAgent* a);
  void StopMoving(NavMeshAgent* a);

  /// One frame of `dt` seconds: picks up moved transforms and changed settings,
  /// then steps the crowd and writes positions and rotations back. Frames shorter
  /// than the least step (slow motion) gather their time for a later step.
  void Step(float dt);
  /// Velocity samples the crowd's last step weighed for obstacle avoidance.
  int velocitySamples() const;

  /// Extents of the box searched for a mesh point near an agent.
  static Vector3 PlacementExtents(const NavMeshAgent& a);

 private:
  void RebuildCrowd(int capacity);
  void SyncParams(NavMeshAgent* a);
  void WriteBack(NavMeshAgent* a, float dt);
  int AddToCrowd(NavMeshAgent* a, const Vector3& point);

  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  dtQueryFilter* filter_ = nullptr;
  int capacity_ = 0;
  int polyCount_ = 0;
  // Side of a tile of the tiled mesh; 0 while the mesh is one piece or absent.
  float tileSize_ = 0.f;
  std::map<std::pair<int, int>, int> tilePolys_;
  bool snapValid_ = false;
  bool snapFound_ = false;
  Vector3 snapFrom_{0.f}, snapTo_{0.f};
  float pending_ = 0.f;  // game time gathered since the last crowd step
};

}  // namespace engine::detail
