// NavMeshSurface: bakes the navmesh that agents walk on from the solid
// colliders without a Rigidbody (static geometry) on the layers of `layerMask`.
//
// While enabled it watches the physics world's static geometry; when that
// changes (rooms appearing over the first seconds of an arena) it collects the
// triangles on the main thread, bakes them on a worker thread, and swaps the
// new mesh in at the end of a frame. Agents keep their place, velocity and
// destination across a swap. A bake that fails keeps the previous mesh and logs
// one line naming the surface and the reason.
//
// Each collider is baked as a solid: its top is walkable, its inside never. The
// mesh is a grid of square tiles of `tileSize`; a change re-bakes only the tiles
// whose colliders changed (a room appearing costs the tiles under it), and the
// rest of the mesh, with the agents on it, stays as it is.
//
// The most recently enabled surface is the current one; agents and NavMesh
// queries use it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

class Engine;
namespace detail {
class NavRuntime;
class NavBakeResult;
struct NavBakeJob;
}  // namespace detail

class NavMeshSurface : public Component {
 public:
  NavMeshSurface();
  /// Copies the settings; the copy bakes its own mesh when enabled.
  NavMeshSurface(const NavMeshSurface& o);
  ~NavMeshSurface() override;

  /// Layers whose static colliders are baked (all by default).
  int layerMask = ~0;
  float agentRadius = 0.5f;
  float agentHeight = 2.f;
  /// Highest step an agent walks up or down.
  float agentClimb = 0.4f;
  /// Steepest walkable slope in degrees.
  float agentSlope = 45.f;
  /// Horizontal and vertical sampling of the world, in world units.
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  /// Walkable islands smaller than this (square units) are dropped.
  float minRegionArea = 2.f;
  /// Side of one tile in world units (rounded to whole cells): smaller tiles make
  /// a local change cheaper and a full bake a little dearer.
  float tileSize = 16.f;
  /// Re-bake in the background whenever the static geometry changes.
  bool autoUpdate = true;

  /// The surface agents and queries use: the most recently enabled one, or null.
  static NavMeshSurface* current();
  /// When set, a background bake lands a fixed number of frame boundaries after it
  /// started, one for each tile it bakes, finishing the work itself if need be, so
  /// runs that must repeat frame for frame (fixed steps, recordings, replays) see
  /// each new mesh on the same frame. Meanwhile each boundary bakes one tile no
  /// worker has taken: a frame never holds more than a tile's bake of its own,
  /// however busy the machine is.
  static inline bool landBakesOnFixedFrames = false;

  /// Bakes every tile now on the calling thread and swaps them in at once. False
  /// when the bake failed (the previous mesh stays) or there was nothing walkable.
  bool BuildNavMesh();
  /// As BuildNavMesh, but re-bakes only the tiles whose geometry changed since
  /// they were baked. False when a tile failed or nothing walkable is left.
  bool RebakeChangedTiles();
  /// Asks for a background re-bake, started at the next frame boundary.
  void UpdateNavMesh() { dirty_ = true; }

  bool hasNavMesh() const;
  /// True while a background bake runs.
  bool isBaking() const { return job_ != nullptr; }
  /// Meshes swapped in so far (each successful bake counts).
  int bakeCount() const { return bakeCount_; }
  int polygonCount() const;
  /// The tiles (x, z) the last bake replaced or removed.
  const std::vector<std::pair<int, int>>& lastBakedTiles() const { return lastBakedTiles_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // --- used by the agents and queries ---
  detail::NavRuntime* runtime() const { return runtime_.get(); }

 private:
  void FrameBoundary();
  /// The baked input: triangles of every static solid collider on the mask, and
  /// where each collider's triangles end.
  struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<int> solidEnds;
  };
  Geometry Collect() const;
  /// Every tile the geometry reaches, with the hash of its input and its solids.
  struct TilePlan;
  TilePlan Plan(Geometry g) const;
  /// The tiles of `plan` to bake (all, or those whose input changed) and the baked
  /// tiles it no longer reaches.
  void Changes(const TilePlan& plan, bool all, std::vector<std::pair<int, int>>* bake,
               std::vector<std::pair<int, int>>* remove) const;
  void StartBake();
  void FinishBake();
  void CancelBake();
  /// Bakes on the calling thread; what BuildNavMesh and RebakeChangedTiles share.
  bool BakeNow(bool all);
  bool Apply(detail::NavBakeJob& job);

  std::unique_ptr<detail::NavRuntime> runtime_;
  std::unique_ptr<detail::NavBakeJob> job_;
  // Landed bakes whose threads have not ended yet.
  std::vector<std::unique_ptr<detail::NavBakeJob>> retiring_;
  /// Joins the retired bakes' threads: those done, or (`wait`) all of them.
  void JoinRetired(bool wait);
  uint64_t seenGeometryVersion_ = 0;
  // Input hash of every tile baked (or found empty, or failed) so far.
  std::map<std::pair<int, int>, uint64_t> tileHashes_;
  // Settings that could not be baked, so they are named once, not every frame.
  uint64_t refusedSettings_ = 0;
  std::vector<std::pair<int, int>> lastBakedTiles_;
  bool dirty_ = true;
  int bakeCount_ = 0;
  Engine* engine_ = nullptr;  // whose frame phases the systems below joined
  int stepSystem_ = 0;
  int boundarySystem_ = 0;
};

}  // namespace engine
