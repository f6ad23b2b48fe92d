// Baking: world-space triangles in, Detour navmesh data out (Recast underneath).
// Touches nothing shared, so bakes run on worker threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::detail {

/// What the walking agents can do and how finely the world is sampled, in world units.
struct NavBakeSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.f;
  /// Highest step an agent walks up or down.
  float agentClimb = 0.4f;
  /// Steepest walkable slope in degrees.
  float agentSlope = 45.f;
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  /// Islands smaller than this (square units) are dropped.
  float minRegionArea = 2.f;
};

/// Detour tile data (owned, freed with Detour's allocator) or the reason there is none.
class NavBakeResult {
 public:
  NavBakeResult() = default;
  NavBakeResult(NavBakeResult&& o) noexcept { *this = std::move(o); }
  NavBakeResult& operator=(NavBakeResult&& o) noexcept;
  NavBakeResult(const NavBakeResult&) = delete;
  NavBakeResult& operator=(const NavBakeResult&) = delete;
  ~NavBakeResult();

  bool ok() const { return data != nullptr; }
  /// Hands the data over (to a dtNavMesh that frees it).
  unsigned char* Release() {
    unsigned char* d = data;
    data = nullptr;
    size = 0;
    return d;
  }

  unsigned char* data = nullptr;
  int size = 0;
  int polyCount = 0;
  /// True when there was nothing to bake: no triangles, or none walkable.
  bool empty = false;
  std::string error;
  /// Non-fatal notes (the cell size was raised to fit a large world).
  std::string warning;
};

/// Bakes one single-tile navmesh from triangles (3 floats a vertex, 3 indices a
/// triangle; counter-clockwise seen from the walkable side). Each solid (one
/// collider) is filled from its lowest to its highest surface, so nothing is
/// walkable inside it. `solidEnds` lists where each solid's triangles end (in
/// triangles, ascending); when empty, triangles that share an edge make a solid.
NavBakeResult BakeNavMesh(const std::vector<float>& verts, const std::vector<int>& tris, const NavBakeSettings& s,
                          const std::vector<int>& solidEnds = {});

}  // namespace engine::detail
