// Queries on the current navmesh (the one of NavMeshSurface::current()).
#pragma once

#include <limits>

#include "platform/core/Math.h"

namespace engine {

struct NavMeshHit {
  /// The mesh point found.
  Vector3 position{0.f};
  /// Straight-line distance from the query point to `position`.
  float distance = std::numeric_limits<float>::infinity();
  bool hit = false;
};

class NavMesh {
 public:
  static constexpr int AllAreas = ~0;

  /// Finds the mesh point nearest `sourcePosition` within `maxDistance`. False,
  /// and `hit` cleared, when there is no mesh or nothing that close. Every baked
  /// polygon is in one area, so `areaMask` only has to include it.
  static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit* hit, float maxDistance,
                             int areaMask = AllAreas);
  /// True when an agent at the mesh point nearest `from` can walk all the way to
  /// the one nearest `to` (each searched within `maxDistance`).
  static bool HasPath(const Vector3& from, const Vector3& to, float maxDistance = 2.f);
  /// True when a current surface has a baked mesh.
  static bool IsAvailable();
};

}  // namespace engine
