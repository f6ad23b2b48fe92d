// NavRuntime: one loaded navmesh with its query object and agent crowd. Owned
// by a NavMeshSurface; main thread only.
#pragma once

#include <cstdint>
#include <string>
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

  /// One crowd step of `dt` seconds: picks up moved transforms and changed
  /// settings, steps, then writes positions and rotations back.
  void Step(float dt);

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
  bool snapValid_ = false;
  bool snapFound_ = false;
  Vector3 snapFrom_{0.f}, snapTo_{0.f};
};

}  // namespace engine::detail
