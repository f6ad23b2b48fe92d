// Triangle meshes and the built-in primitive shapes fighters and rooms are made of.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Bounds.h"

namespace engine {

/// Built-in shapes, sized like the usual engine primitives: a unit box and sphere
/// (diameter 1), a capsule and cylinder 2 high with radius 0.5 along Y, a cone 1
/// high, a 10x10 plane on XZ facing up and a 1x1 quad on XY facing -Z. None: no shape.
enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad, None };

struct MeshVertex {
  Vector3 position;
  Vector3 normal;
};

class Mesh {
 public:
  Mesh();
  std::string name;
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  ///< triangles, counter-clockwise seen from outside

  /// Recomputes bounds and marks the mesh for re-upload; call after editing the arrays.
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }
  /// Unique per mesh; changes whenever the geometry does (GPU caches key on it).
  uint64_t version() const { return version_; }

  /// The shared mesh of a primitive shape (lives as long as the program); null for None.
  static const Mesh* Primitive(PrimitiveType type);
  static Mesh Build(PrimitiveType type);

 private:
  Bounds bounds_;
  uint64_t version_;
};

}  // namespace engine
