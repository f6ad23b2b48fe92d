// Baking: world-space triangles in, Detour navmesh data out (Recast underneath).
// Touches nothing shared, so bakes run on worker threads.
#pragma once

#include <array>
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
  /// Side of one tile of a tiled mesh, in world units (rounded to whole cells).
  float tileSize = 16.f;
};

/// Empty when the settings can be baked, else why not.
std::string CheckBakeSettings(const NavBakeSettings& s);
/// Side of one tile in cells, and in world units (a whole number of cells, so
/// neighbouring tiles' edges meet exactly).
int TileCells(const NavBakeSettings& s);
inline float TileWorldSize(const NavBakeSettings& s) { return float(TileCells(s)) * s.cellSize; }
/// Cells of margin a tile bakes beyond its edges, so the agent radius erodes and
/// regions join across the edge as they would in one piece.
int TileBorderCells(const NavBakeSettings& s);

/// Triangles grouped into solids (one collider each) with their bounds; the
/// input of a tiled bake, shared read-only by the tile bakes.
struct NavSolids {
  std::vector<float> verts;
  std::vector<int> tris;
  /// Where each solid's triangles end (in triangles, ascending).
  std::vector<int> solidEnds;
  /// Per solid: min x, y, z then max x, y, z.
  std::vector<std::array<float, 6>> bounds;
};
/// Groups `tris` by `solidEnds` and measures each solid. Empty `solidEnds` makes
/// triangles that share an edge one solid.
NavSolids MakeNavSolids(std::vector<float> verts, std::vector<int> tris, std::vector<int> solidEnds);
/// The tiles (x, z) a solid touches, border included.
void TilesTouched(const std::array<float, 6>& bounds, const NavBakeSettings& s, int* x0, int* z0, int* x1, int* z1);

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

/// Bakes tile (tx, tz) of a tiled navmesh, the square from (tx, tz) × tile size
/// to one tile further, from the listed solids of `in` (those that reach it).
NavBakeResult BakeNavTile(const NavSolids& in, const std::vector<int>& solids, const NavBakeSettings& s, int tx,
                          int tz);

}  // namespace engine::detail
