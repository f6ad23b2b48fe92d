// The built-in shapes: sizes as content expects them, and triangles that face outward
// the way their normals say (a wrong winding shows the inside of every shape on screen).
#include <gtest/gtest.h>

#include "platform/render/Mesh.h"

namespace {

using namespace engine;

// Checks the geometry of the built-in meshes: extents, centring, index range, winding and normals.
// A table of shapes drives the first two tests, while the third lists the closed solids
// separately, because "outward" has no meaning for a flat plane or quad. Meshes are fetched by
// type and only read here, as a repeated request returns the same object.
struct ShapeCase {
  PrimitiveType type;
  const char* name;
  Vector3 size;
};

// Sizes are full extents, so a capsule is 2 tall with its caps included, and the flat shapes have
// a zero on their thin axis.
const ShapeCase kShapes[] = {
    {PrimitiveType::Box, "Cube", {1, 1, 1}},        {PrimitiveType::Sphere, "Sphere", {1, 1, 1}},
    {PrimitiveType::Capsule, "Capsule", {1, 2, 1}}, {PrimitiveType::Cylinder, "Cylinder", {1, 2, 1}},
    {PrimitiveType::Cone, "Cone", {1, 1, 1}},       {PrimitiveType::Plane, "Plane", {10, 0, 10}},
    {PrimitiveType::Quad, "Quad", {1, 1, 0}},
};

TEST(Primitives, SizesAndCentres) {
  for (const ShapeCase& c : kShapes) {
    const Mesh* m = Mesh::Primitive(c.type);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, c.name);
    EXPECT_NEAR(glm::distance(m->bounds().size(), c.size), 0.f, 1e-3f) << c.name;
    EXPECT_NEAR(glm::length(m->bounds().center), 0.f, 1e-3f) << c.name << " is centred on its pivot";
    EXPECT_EQ(m->indices.size() % 3, 0u);
    // Stops at the first bad index, which would read past the vertex array.
    for (uint32_t i : m->indices) ASSERT_LT(i, m->vertices.size()) << c.name;
  }
  EXPECT_EQ(Mesh::Primitive(PrimitiveType::Box), Mesh::Primitive(PrimitiveType::Box)) << "shared, built once";
}

TEST(Primitives, TrianglesWindCounterClockwiseAroundTheirNormals) {
  for (const ShapeCase& c : kShapes) {
    const Mesh* m = Mesh::Primitive(c.type);
    int wrong = 0, degenerate = 0;
    for (size_t t = 0; t < m->indices.size(); t += 3) {
      const MeshVertex& a = m->vertices[m->indices[t]];
      const MeshVertex& b = m->vertices[m->indices[t + 1]];
      const MeshVertex& d = m->vertices[m->indices[t + 2]];
      // The cross product points to the side from which a, b, d run counter-clockwise: (0,0,0),
      // (1,0,0), (0,1,0) gives (0,0,1).
      Vector3 face = glm::cross(b.position - a.position, d.position - a.position);
      // A triangle without area has no facing; its dot product would be 0 and count as wrong.
      if (glm::length(face) < 1e-9f) {
        ++degenerate;  // the poles of a sphere or cone collapse a few
        continue;
      }
      Vector3 n = a.normal + b.normal + d.normal;
      if (glm::dot(face, n) <= 0.f) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << c.name;
    // At most a quarter may collapse: a mesh of 12 triangles may have 3.
    EXPECT_LE(degenerate * 4, int(m->indices.size() / 3)) << c.name;
    for (const MeshVertex& v : m->vertices) ASSERT_NEAR(glm::length(v.normal), 1.f, 1e-3f) << c.name;
  }
}

TEST(Primitives, ClosedShapesFaceOutward) {
  for (PrimitiveType type : {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder,
                             PrimitiveType::Cone}) {
    const Mesh* m = Mesh::Primitive(type);
    for (const MeshVertex& v : m->vertices) {
      // A vertex at the pivot has no outward direction. Elsewhere the normal must lean away from
      // the centre: a box corner (0.5, 0.5, 0.5) with normal (1, 0, 0) gives 0.5.
      if (glm::length(v.position) > 1e-3f) {
        ASSERT_GT(glm::dot(v.normal, v.position), 0.f) << m->name;
      }
    }
  }
  EXPECT_EQ(Mesh::Primitive(PrimitiveType::Plane)->vertices[0].normal, Vector3(0, 1, 0));
  EXPECT_EQ(Mesh::Primitive(PrimitiveType::Quad)->vertices[0].normal, Vector3(0, 0, -1));
}

}  // namespace
