#include "platform/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <memory>

namespace engine::detail {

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
constexpr double kMaxCellsPerSide = 4000;

constexpr unsigned short kWalkFlag = 1;

}  // namespace

NavBakeResult BakeNavMesh(const std::vector<float>& verts, const std::vector<int>& tris, const NavBakeSettings& s) {
  NavBakeResult out;
  const int nv = int(verts.size() / 3);
  const int nt = int(tris.size() / 3);
  if (nv == 0 || nt == 0) {
    out.empty = true;
    return out;
  }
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
  if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || s.agentRadius < 0 || s.agentClimb < 0) {
    out.error = "cell size, cell height and agent height must be positive, agent radius and climb not negative";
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
  if (side > kMaxCellsPerSide) {
    cfg.cs = float(std::max(spanX, spanZ) / kMaxCellsPerSide);
    out.warning = "world is " + std::to_string(int(std::max(spanX, spanZ))) + " units across; cell size raised to " +
                  std::to_string(cfg.cs);
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  cfg.walkableSlopeAngle = std::clamp(s.agentSlope, 0.f, 89.f);
  cfg.walkableHeight = std::max(3, int(std::ceil(s.agentHeight / cfg.ch)));
  cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = int(12.f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = int(std::max(0.f, s.minRegionArea) / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = int(20.f / (cfg.cs * cfg.cs));
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = cfg.cs * 6.f < 0.9f ? 0.f : cfg.cs * 6.f;
  cfg.detailSampleMaxError = cfg.ch;

  BakeContext ctx;
  auto fail = [&](const char* step) {
    out.error = std::string(step) + " failed" + (ctx.lastError.empty() ? "" : ": " + ctx.lastError);
    return std::move(out);
  };

  Owned<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("creating the height field");
  std::vector<unsigned char> areas(size_t(nt), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
  if (std::none_of(areas.begin(), areas.end(), [](unsigned char a) { return a != 0; })) {
    out.empty = true;
    return out;
  }
  if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb))
    return fail("rasterising the triangles");
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return fail("compacting the height field");
  solid.reset();
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding by the agent radius");
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("building the distance field");
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("building regions");

  Owned<rcContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return fail("tracing contours");
  Owned<rcPolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("building polygons");
  Owned<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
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
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
    out.data = nullptr;
    out.error = "packing the Detour data failed (too many vertices or polygons for one tile)";
    return out;
  }
  out.polyCount = pmesh->npolys;
  return out;
}

}  // namespace engine::detail
