// Sections: bake results; solids (grouping triangles, rasterising each solid
// whole); the Recast pipeline shared by both bakes (BakeCore); the single-piece
// bake (BakeNavMesh); tiles (settings checks, tile grid, BakeNavTile).
#include "platform/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <map>
#include <memory>

namespace engine::detail {

// Frees the tile data held so far, then takes over the other's pointer and nulls it there, so the
// block has one owner and is freed once. Without the self check, moving onto itself would free the
// data it is meant to keep.
NavBakeResult& NavBakeResult::operator=(NavBakeResult&& o) noexcept {
  if (this == &o) return *this;
  if (data) dtFree(data);
  data = o.data;
  size = o.size;
  polyCount = o.polyCount;
  empty = o.empty;
  error = std::move(o.error);
  warning = std::move(o.warning);
  o.data = nullptr;
  o.size = 0;
  return *this;
}

NavBakeResult::~NavBakeResult() {
  if (data) dtFree(data);
}

namespace {

// Keeps Recast's own error lines so a failed bake can say why.
class BakeContext : public rcContext {
 public:
  BakeContext() : rcContext(true) { enableTimer(false); }
  std::string lastError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR) lastError.assign(msg, size_t(std::max(0, len)));
  }
};

// One overload per Recast type lets a single deleter serve Owned, so the early returns in the bake
// release what was built so far.
struct Deleters {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleters>;

// A single tile stores vertices as 16-bit cell coordinates; past a few thousand
// cells a side the bake also gets slow, so coarser cells are used instead.
constexpr double kMaxCellsPerSide = 2048;

// Set on the walkable polygons, because Detour's default query filter passes over a polygon whose
// flags are zero.
constexpr unsigned short kWalkFlag = 1;

// Union-find over triangles.
int Root(std::vector<int>& parent, int i) {
  while (parent[size_t(i)] != i) i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
  // The loop points nodes at their grandparent as it climbs, which shortens later walks: with 3 ->
  // 2 -> 1 -> 0, finding the root of 3 leaves 3 pointing at 1.
  return i;
}

// Splits the soup into solids: triangles that share an edge (by position) are one.
std::vector<std::vector<int>> Solids(const std::vector<float>& verts, const std::vector<int>& tris) {
  const int nt = int(tris.size() / 3);
  // Positions are rounded to 1/10000 of a unit so that vertices duplicated per face still weld:
  // 1.00004 and 1.0 both give 10000, while 1.00006 gives 10001.
  auto key = [&](int v) {
    auto q = [](float f) { return int64_t(std::llround(double(f) * 1e4)); };
    return std::array<int64_t, 3>{q(verts[size_t(v) * 3]), q(verts[size_t(v) * 3 + 1]), q(verts[size_t(v) * 3 + 2])};
  };
  std::map<std::array<int64_t, 3>, int> welded;
  std::vector<int> id(tris.size());
  for (size_t i = 0; i < tris.size(); ++i) id[i] = welded.emplace(key(tris[i]), int(welded.size())).first->second;
  std::vector<int> parent(static_cast<size_t>(nt));
  for (int t = 0; t < nt; ++t) parent[size_t(t)] = t;
  std::map<std::pair<int, int>, int> edges;
  for (int t = 0; t < nt; ++t) {
    for (int e = 0; e < 3; ++e) {
      int a = id[size_t(t) * 3 + size_t(e)], b = id[size_t(t) * 3 + size_t((e + 1) % 3)];
      // The first triangle to use an edge owns the entry, and later ones join its group. minmax
      // makes the direction irrelevant, as neighbours usually run along a shared edge in opposite
      // directions. Triangles that share just a corner are not joined by it.
      auto [it, fresh] = edges.emplace(std::minmax(a, b), t);
      if (!fresh) parent[size_t(Root(parent, t))] = Root(parent, it->second);
    }
  }
  std::map<int, size_t> slot;
  std::vector<std::vector<int>> out;
  for (int t = 0; t < nt; ++t) {
    auto [it, fresh] = slot.emplace(Root(parent, t), out.size());
    if (fresh) out.emplace_back();
    out[it->second].push_back(t);
  }
  return out;
}

// Colliders are solid, but Recast samples surfaces: under a wall standing on a
// floor it would find the floor's top with the wall's top far above, room to
// walk inside the wall. So each solid is rasterised on its own and added to the
// height field as one span per column, from its lowest to its highest surface.
bool RasteriseSolids(rcContext& ctx, const rcConfig& cfg, const std::vector<float>& verts, const std::vector<int>& tris,
                     const std::vector<unsigned char>& areas, const std::vector<std::vector<int>>& solids,
                     rcHeightfield& solid) {
  std::vector<float> sv;
  std::vector<int> st;
  std::vector<unsigned char> sa;
  for (const std::vector<int>& group : solids) {
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    sv.clear();
    st.clear();
    sa.clear();
    for (int t : group) {
      for (int k = 0; k < 3; ++k) {
        const float* v = &verts[size_t(tris[size_t(t) * 3 + size_t(k)]) * 3];
        for (int c = 0; c < 3; ++c) {
          lo[c] = std::min(lo[c], v[c]);
          hi[c] = std::max(hi[c], v[c]);
          sv.push_back(v[c]);
        }
        st.push_back(int(st.size()));
      }
      sa.push_back(areas[size_t(t)]);
    }
    // Cell window of the solid, padded by one cell on both sides and clamped to the grid. With
    // bmin 0, cs 0.5 and x from 1.2 to 2.6 it runs from floor(2.4) - 1 = 1 up to, not including,
    // ceil(5.2) + 1 = 7.
    int x0 = std::clamp(int(std::floor((lo[0] - cfg.bmin[0]) / cfg.cs)) - 1, 0, cfg.width);
    int x1 = std::clamp(int(std::ceil((hi[0] - cfg.bmin[0]) / cfg.cs)) + 1, 0, cfg.width);
    int z0 = std::clamp(int(std::floor((lo[2] - cfg.bmin[2]) / cfg.cs)) - 1, 0, cfg.height);
    int z1 = std::clamp(int(std::ceil((hi[2] - cfg.bmin[2]) / cfg.cs)) + 1, 0, cfg.height);
    // A solid well outside the grid clamps to an empty window and adds nothing.
    if (x1 <= x0 || z1 <= z0) continue;
    // Same cell grid and height origin as the main field, so spans copy over as they are.
    float bmin[3] = {cfg.bmin[0] + x0 * cfg.cs, cfg.bmin[1], cfg.bmin[2] + z0 * cfg.cs};
    float bmax[3] = {cfg.bmin[0] + x1 * cfg.cs, cfg.bmax[1], cfg.bmin[2] + z1 * cfg.cs};
    Owned<rcHeightfield> part(rcAllocHeightfield());
    if (!part || !rcCreateHeightfield(&ctx, *part, x1 - x0, z1 - z0, bmin, bmax, cfg.cs, cfg.ch)) return false;
    if (!rcRasterizeTriangles(&ctx, sv.data(), int(sv.size() / 3), st.data(), sa.data(), int(sa.size()), *part,
                              cfg.walkableClimb))
      return false;
    for (int z = 0; z < part->height; ++z) {
      for (int x = 0; x < part->width; ++x) {
        // Spans in a column are linked from low to high, so the first gives the bottom, and the
        // last gives the top and the area. The gap between is filled: a wall with spans 0-1 and
        // 14-15 becomes 0-15. An arch made as one solid is therefore closed underneath.
        const rcSpan* s = part->spans[x + z * part->width];
        if (!s) continue;
        unsigned int bottom = s->smin;
        while (s->next) s = s->next;
        // Solids overlapping in a column are merged by rcAddSpan; where their tops are within
        // walkableClimb, walkable wins over not walkable.
        if (!rcAddSpan(&ctx, solid, x + x0, z + z0, (unsigned short)bottom, (unsigned short)s->smax,
                       (unsigned char)s->area, cfg.walkableClimb))
          return false;
      }
    }
  }
  return true;
}

// Turns world units into cells, so cfg.cs and cfg.ch must be final before the call. Height and
// radius round up and climb rounds down, which errs toward keeping the agent out of tight places:
// at ch 0.3 a height of 2 takes 7 cells and a climb of 0.4 takes 1.
void AgentConfig(const NavBakeSettings& s, rcConfig& cfg) {
  cfg.walkableSlopeAngle = std::clamp(s.agentSlope, 0.f, 89.f);
  // Recast needs a walkable height of at least 3 cells.
  cfg.walkableHeight = std::max(3, int(std::ceil(s.agentHeight / cfg.ch)));
  cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = int(12.f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region limits are areas, hence the division by the area of a cell: 2 square units at cs 0.5
  // are 8 cells.
  cfg.minRegionArea = int(std::max(0.f, s.minRegionArea) / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = int(20.f / (cfg.cs * cfg.cs));
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  // Recast takes a sample distance of 0 (no sampling inside polygons) or at least 0.9, so cs 0.1,
  // giving 0.6, becomes 0, while cs 0.2 gives 1.2.
  cfg.detailSampleDist = cfg.cs * 6.f < 0.9f ? 0.f : cfg.cs * 6.f;
  cfg.detailSampleMaxError = cfg.ch;
}

// Ends are exclusive triangle numbers. They are capped at nt, and one that does not advance is
// skipped: ends 12, 12, 30 with 40 triangles give 0-11, 12-29 and 30-39.
std::vector<std::vector<int>> SolidsFromEnds(const std::vector<int>& solidEnds, int nt) {
  std::vector<std::vector<int>> solids;
  int begin = 0;
  for (int end : solidEnds) {
    end = std::min(end, nt);
    if (end <= begin) continue;
    solids.emplace_back();
    for (int t = begin; t < end; ++t) solids.back().push_back(t);
    begin = end;
  }
  // Triangles past the last listed end form one more solid.
  if (begin < nt) {
    solids.emplace_back();
    for (int t = begin; t < nt; ++t) solids.back().push_back(t);
  }
  return solids;
}

// Recast from rasterising to packing, on the grid of `cfg`. With `cfg.borderSize`
// cells of margin the result is tile (tx, tz) of a tiled mesh; without, one whole mesh.
NavBakeResult BakeCore(const std::vector<float>& verts, const std::vector<int>& tris,
                       const std::vector<std::vector<int>>& solids, const NavBakeSettings& s, rcConfig& cfg, int tx,
                       int tz, NavBakeResult out) {
  const int nv = int(verts.size() / 3);
  const int nt = int(tris.size() / 3);
  BakeContext ctx;
  auto fail = [&](const char* step) {
    out.error = std::string(step) + " failed" + (ctx.lastError.empty() ? "" : ": " + ctx.lastError);
    return std::move(out);
  };

  Owned<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("creating the height field");
  // Zero is Recast's null area. Marking changes just the triangles within the slope limit, so
  // steep ones stay solid but unwalkable.
  std::vector<unsigned char> areas(size_t(nt), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
  if (std::none_of(areas.begin(), areas.end(), [](unsigned char a) { return a != 0; })) {
    out.empty = true;
    return out;
  }
  if (!RasteriseSolids(ctx, cfg, verts, tris, areas, solids, *solid)) return fail("rasterising the triangles");
  // The order matters: this filter can make low obstacles walkable, and the ledge and headroom
  // filters must run after it to have the last word.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return fail("compacting the height field");
  solid.reset();
  // Eroding by the radius lets path finding treat the agent as a point. It must come before the
  // distance field, which is measured from the eroded border and which rcBuildRegions reads.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding by the agent radius");
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("building the distance field");
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    return fail("building regions");

  Owned<rcContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return fail("tracing contours");
  Owned<rcPolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("building polygons");
  Owned<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return fail("building the height detail");
  if (pmesh->npolys == 0) {
    // Walkable triangles, but every patch was smaller than the agent or the minimum region.
    out.empty = true;
    return out;
  }
  for (int i = 0; i < pmesh->npolys; ++i) {
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->flags[i] = kWalkFlag;
  }

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  // The mesh's bounds are used, not those of cfg: for a tile Recast has already taken the border
  // margin off them, so neighbouring tiles meet at their edges.
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  params.tileX = tx;
  params.tileY = tz;
  params.tileLayer = 0;
  if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
    out.data = nullptr;
    out.error = "packing the Detour data failed (too many vertices or polygons for one tile)";
    return out;
  }
  out.polyCount = pmesh->npolys;
  return out;
}

}  // namespace

// Checks the input first, then sizes the grid, then derives the agent's cell counts, since those
// depend on a cell size that may be raised on the way. Input without triangles sets empty; bad
// input sets error.
NavBakeResult BakeNavMesh(const std::vector<float>& verts, const std::vector<int>& tris, const NavBakeSettings& s,
                          const std::vector<int>& solidEnds) {
  NavBakeResult out;
  const int nv = int(verts.size() / 3);
  const int nt = int(tris.size() / 3);
  if (nv == 0 || nt == 0) {
    out.empty = true;
    return out;
  }
  // Grouping and rasterising index the vertices directly, so a bad index has to stop the bake
  // here.
  for (int i : tris) {
    if (i < 0 || i >= nv) {
      out.error = "triangle index " + std::to_string(i) + " is outside the " + std::to_string(nv) + " vertices";
      return out;
    }
  }
  for (float f : verts) {
    if (!std::isfinite(f)) {
      out.error = "a vertex is not a finite number";
      return out;
    }
  }
  if (std::string why = CheckBakeSettings(s); !why.empty()) {
    out.error = why;
    return out;
  }

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
  // Room for the agent's height above the highest floor.
  cfg.bmax[1] += s.agentHeight;
  double spanX = cfg.bmax[0] - cfg.bmin[0], spanZ = cfg.bmax[2] - cfg.bmin[2];
  double side = std::max(spanX, spanZ) / cfg.cs;
  // A world 1000 units across at cs 0.3 needs 3333 cells a side, so cs becomes 1000 / 2048 =
  // 0.488. The bake goes on with the coarser cells and leaves a warning.
  if (side > kMaxCellsPerSide) {
    cfg.cs = float(std::max(spanX, spanZ) / kMaxCellsPerSide);
    out.warning = "world is " + std::to_string(int(std::max(spanX, spanZ))) + " units across; cell size raised to " +
                  std::to_string(cfg.cs);
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  AgentConfig(s, cfg);

  std::vector<std::vector<int>> solids = solidEnds.empty() ? Solids(verts, tris) : SolidsFromEnds(solidEnds, nt);
  // cfg.borderSize is still zero here, which makes the result one whole mesh at tile (0, 0).
  return BakeCore(verts, tris, solids, s, cfg, 0, 0, std::move(out));
}

// --- tiles ----------------------------------------------------------------------

std::string CheckBakeSettings(const NavBakeSettings& s) {
  // The negated comparisons are also true for NaN, so NaN cell sizes and agent heights are
  // refused.
  if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || s.agentRadius < 0 || s.agentClimb < 0)
    return "cell size, cell height and agent height must be positive, agent radius and climb not negative";
  if (!(s.tileSize > 0) || !std::isfinite(s.tileSize)) return "tile size must be a positive number";
  return {};
}

// A tile is a whole number of cells, so its real size can differ from tileSize: 50 at a cell size
// of 0.3 rounds to 167 cells, or 50.1 units. Tile positions must be worked out from the cell
// count, as BakeNavTile does.
int TileCells(const NavBakeSettings& s) {
  // Tile vertices are 16-bit cell offsets; far below that limit a tile is also quick to bake.
  constexpr double kMaxTileCells = 1024;
  return int(std::clamp(std::round(double(s.tileSize) / double(s.cellSize)), 1.0, kMaxTileCells));
}

// Margin around a tile, so that erosion and regions at its edge see the neighbours' geometry. A
// radius of 0.5 at cell size 0.3 gives 2 + 3 = 5 cells.
int TileBorderCells(const NavBakeSettings& s) { return int(std::ceil(s.agentRadius / s.cellSize)) + 3; }

// Brings both kinds of input to one layout: solid i covers the triangles from solidEnds[i - 1] (0
// for the first) up to solidEnds[i], and bounds[i] is its box. BakeNavTile relies on the two lists
// running in parallel.
NavSolids MakeNavSolids(std::vector<float> verts, std::vector<int> tris, std::vector<int> solidEnds) {
  NavSolids out;
  const int nt = int(tris.size() / 3);
  std::vector<std::vector<int>> groups = solidEnds.empty() ? Solids(verts, tris) : SolidsFromEnds(solidEnds, nt);
  if (solidEnds.empty()) {
    // Make each solid's triangles contiguous, as the ends describe them.
    std::vector<int> sorted;
    sorted.reserve(tris.size());
    for (const auto& g : groups) {
      for (int t : g)
        for (int k = 0; k < 3; ++k) sorted.push_back(tris[size_t(t) * 3 + size_t(k)]);
      solidEnds.push_back(int(sorted.size() / 3));
    }
    tris = std::move(sorted);
  } else {
    solidEnds.clear();
    // Rebuilt from the groups, so repeated ends are gone and a last end covers leftover triangles:
    // 12, 12, 30 with 40 triangles becomes 12, 30, 40.
    for (const auto& g : groups) solidEnds.push_back(g.back() + 1);
  }
  int begin = 0;
  const int nv = int(verts.size() / 3);
  for (int end : solidEnds) {
    std::array<float, 6> b{1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f};
    for (int i = begin * 3; i < end * 3; ++i) {
      int v = tris[size_t(i)];
      if (v < 0 || v >= nv) continue;  // reported by the bake
      for (int c = 0; c < 3; ++c) {
        b[size_t(c)] = std::min(b[size_t(c)], verts[size_t(v) * 3 + size_t(c)]);
        b[size_t(c) + 3] = std::max(b[size_t(c) + 3], verts[size_t(v) * 3 + size_t(c)]);
      }
    }
    out.bounds.push_back(b);
    begin = end;
  }
  out.verts = std::move(verts);
  out.tris = std::move(tris);
  out.solidEnds = std::move(solidEnds);
  return out;
}

// Gives the inclusive range of tiles whose grid, margin included, the box reaches, so a solid near
// an edge goes to both neighbours. With 50-unit tiles and a margin of 1.5, x from 48.8 to 49 gives
// tiles floor(47.3 / 50) = 0 to floor(50.5 / 50) = 1. floor puts -10 in tile -1, where a plain
// cast would give 0.
void TilesTouched(const std::array<float, 6>& b, const NavBakeSettings& s, int* x0, int* z0, int* x1, int* z1) {
  const double size = TileWorldSize(s), margin = double(TileBorderCells(s)) * s.cellSize;
  *x0 = int(std::floor((b[0] - margin) / size));
  *z0 = int(std::floor((b[2] - margin) / size));
  *x1 = int(std::floor((b[3] + margin) / size));
  *z1 = int(std::floor((b[5] + margin) / size));
}

// Copies the chosen solids into compact arrays and bakes them on the tile's own grid. solidIds
// should hold the solids whose TilesTouched range includes this tile; one left out would be
// missing from the mesh or its margin.
NavBakeResult BakeNavTile(const NavSolids& in, const std::vector<int>& solidIds, const NavBakeSettings& s, int tx,
                          int tz) {
  NavBakeResult out;
  if (std::string why = CheckBakeSettings(s); !why.empty()) {
    out.error = why;
    return out;
  }
  // This tile's solids, renumbered; each stays one solid.
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<std::vector<int>> solids;
  float lo = 1e30f, hi = -1e30f;
  const int nv = int(in.verts.size() / 3);
  for (int id : solidIds) {
    if (id < 0 || id >= int(in.solidEnds.size())) continue;
    const int begin = id == 0 ? 0 : in.solidEnds[size_t(id) - 1], end = in.solidEnds[size_t(id)];
    solids.emplace_back();
    for (int t = begin; t < end; ++t) {
      for (int k = 0; k < 3; ++k) {
        int v = in.tris[size_t(t) * 3 + size_t(k)];
        if (v < 0 || v >= nv) {
          out.error = "triangle index " + std::to_string(v) + " is outside the " + std::to_string(nv) + " vertices";
          return out;
        }
        for (int c = 0; c < 3; ++c) {
          float f = in.verts[size_t(v) * 3 + size_t(c)];
          if (!std::isfinite(f)) {
            out.error = "a vertex is not a finite number";
            return out;
          }
          verts.push_back(f);
        }
        // One index is added per corner copied, so tris.size() is also the number of the vertex
        // just added.
        tris.push_back(int(tris.size()));
      }
      solids.back().push_back(int(tris.size() / 3) - 1);
    }
    lo = std::min(lo, in.bounds[size_t(id)][1]);
    hi = std::max(hi, in.bounds[size_t(id)][4]);
  }
  if (tris.empty()) {
    out.empty = true;
    return out;
  }
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  AgentConfig(s, cfg);
  const int cells = TileCells(s);
  cfg.tileSize = cells;
  cfg.borderSize = TileBorderCells(s);
  cfg.width = cfg.height = cells + 2 * cfg.borderSize;
  const float size = float(cells) * cfg.cs, margin = float(cfg.borderSize) * cfg.cs;
  // Tiles are laid out from the world origin, not from the geometry, so rebaking one keeps its
  // edges in line with its neighbours. With size 50.1 and margin 1.5, tile 2 spans 98.7 to 151.8,
  // which is 167 + 2 * 5 = 177 cells of 0.3.
  cfg.bmin[0] = float(tx) * size - margin;
  cfg.bmin[1] = lo;
  cfg.bmin[2] = float(tz) * size - margin;
  cfg.bmax[0] = float(tx + 1) * size + margin;
  cfg.bmax[1] = hi + s.agentHeight;
  cfg.bmax[2] = float(tz + 1) * size + margin;
  return BakeCore(verts, tris, solids, s, cfg, tx, tz, std::move(out));
}

}  // namespace engine::detail
