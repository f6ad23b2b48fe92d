/*
 * Answers navmesh queries by passing them to the runtime of the current surface; without a current
 * surface each query returns false, so callers need no check of their own.
 */
#include "platform/nav/NavMesh.h"

#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavRuntime.h"

namespace engine {

bool NavMesh::IsAvailable() {
  NavMeshSurface* s = NavMeshSurface::current();
  return s && s->hasNavMesh();
}

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit* hit, float maxDistance, int areaMask) {
  if (hit) *hit = NavMeshHit{};
  NavMeshSurface* s = NavMeshSurface::current();
  if (!s || !(maxDistance > 0.f) || (areaMask & 1) == 0) return false;
  Vector3 nearest;
  if (!s->runtime()->FindNearest(sourcePosition, Vector3(maxDistance), &nearest)) return false;
  float d = glm::length(nearest - sourcePosition);
  // The search extents apply per axis, so a point offset by (2, 0, 2) with maxDistance 2 is 2.83
  // away and is refused here.
  if (d > maxDistance) return false;
  if (hit) *hit = NavMeshHit{nearest, d, true};
  return true;
}

bool NavMesh::HasPath(const Vector3& from, const Vector3& to, float maxDistance) {
  NavMeshSurface* s = NavMeshSurface::current();
  return s && s->hasNavMesh() && s->runtime()->HasCompletePath(from, to, Vector3(maxDistance));
}

}  // namespace engine
