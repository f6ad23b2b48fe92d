/*
 * Generates vertex and index lists for the built-in shapes and keeps each mesh's bounds and
 * version in step with them. Mesh::Build picks a builder, which appends quads, a lathed surface or
 * discs to an empty mesh, and then calls RecalculateBounds. Mesh::Primitive builds the seven
 * shapes once and hands out pointers to them. Winding follows from the order of the corners and
 * the direction of the profile, so changing either turns faces inside out.
 */
#include "platform/render/Mesh.h"

#include <array>
#include <atomic>
#include <cmath>

namespace engine {
namespace {

// Shared by all meshes and atomic, so meshes made on different threads still draw different
// numbers. Counting starts at 1, which leaves 0 free to mean no version.
std::atomic<uint64_t> nextVersion{1};

constexpr float kPi = 3.14159265358979f;

// The corners must run counter-clockwise as seen from the side n points to; n is stored as given
// and not checked against them.
void AddQuad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
  uint32_t base = uint32_t(m.vertices.size());
  for (const Vector3& p : {a, b, c, d}) m.vertices.push_back({p, n});
  // Offsetting by base lets quads be appended to a mesh that already has vertices: with 4 present,
  // the indices are 4, 5, 6 and 4, 6, 7.
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void BuildBox(Mesh& m) {
  const float h = 0.5f;
  // Each face gets its own vertices so the box shades flat.
  AddQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  AddQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
  AddQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
  AddQuad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
  AddQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
}

// A lathe around Y: `profile` gives (radius, y) pairs from bottom to top with their
// outward normals in the (r, y) plane.
struct ProfilePoint {
  float r, y, nr, ny;
};
// Indices count from 0 rather than from the current vertex count, so this must run on an empty
// mesh, before any AddDisc. Normals are normalised here, so profiles may pass them at any non-zero
// length.
void BuildLathe(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
  for (const ProfilePoint& p : profile)
    for (int s = 0; s <= segments; ++s) {
      float a = 2.f * kPi * float(s) / float(segments);
      float c = std::cos(a), sn = std::sin(a);
      m.vertices.push_back({{p.r * c, p.y, p.r * sn}, glm::normalize(Vector3(p.nr * c, p.ny, p.nr * sn))});
    }
  // Each ring repeats its first position at the end to close the seam. With 24 segments a ring has
  // 25 vertices, so i = 1, s = 3 joins 28 and 29 to 53 and 54 on the ring above.
  const uint32_t ring = uint32_t(segments + 1);
  for (uint32_t i = 0; i + 1 < profile.size(); ++i)
    for (uint32_t s = 0; s < uint32_t(segments); ++s) {
      uint32_t a = i * ring + s, b = a + 1, c = a + ring, d = c + 1;
      m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
}

// The rim gets its own vertices with the flat normal instead of sharing those of the lathe wall,
// which keeps the edge between cap and side sharp.
void AddDisc(Mesh& m, float y, float r, bool up, int segments) {
  uint32_t centre = uint32_t(m.vertices.size());
  Vector3 n(0, up ? 1.f : -1.f, 0);
  m.vertices.push_back({{0, y, 0}, n});
  for (int s = 0; s <= segments; ++s) {
    float a = 2.f * kPi * float(s) / float(segments);
    m.vertices.push_back({{r * std::cos(a), y, r * std::sin(a)}, n});
  }
  for (uint32_t s = 0; s < uint32_t(segments); ++s) {
    uint32_t a = centre + 1 + s, b = a + 1;
    // Angles grow from +X toward +Z, which is clockwise seen from above, so the upward disc swaps
    // its rim vertices.
    if (up)
      m.indices.insert(m.indices.end(), {centre, b, a});
    else
      m.indices.insert(m.indices.end(), {centre, a, b});
  }
}

// Half-sphere rings from the equator toward a pole, shifted by `offset` on Y.
void AddHemisphereProfile(std::vector<ProfilePoint>& out, float radius, float offset, bool top, int rings) {
  for (int i = 0; i <= rings; ++i) {
    float t = float(i) / float(rings);
    // The bottom half runs from pole to equator and the top half from equator to pole, so bottom
    // followed by top is one profile in rising y, as BuildLathe needs.
    float phi = top ? t * kPi * 0.5f : (1.f - t) * kPi * 0.5f;  // 0 at the equator
    float r = radius * std::cos(phi), y = radius * std::sin(phi);
    float ny = std::sin(phi), nr = std::cos(phi);
    if (!top) {
      y = -y;
      ny = -ny;
    }
    // Rounding can leave the cosine at the pole at zero or just below it; the floor keeps the
    // radius positive.
    out.push_back({std::max(r, 1e-4f), y + offset, nr, ny});
  }
}

void BuildSphere(Mesh& m) {
  std::vector<ProfilePoint> p;
  const int rings = 12;
  AddHemisphereProfile(p, 0.5f, 0.f, false, rings);
  // Both halves contain the equator ring, so one is dropped to avoid a band of zero-height
  // triangles.
  p.pop_back();
  AddHemisphereProfile(p, 0.5f, 0.f, true, rings);
  BuildLathe(m, p, 24);
}

void BuildCapsule(Mesh& m) {
  std::vector<ProfilePoint> p;
  // Both equator rings stay here: they lie at y = -0.5 and 0.5, and the band the lathe puts
  // between them is the straight wall.
  AddHemisphereProfile(p, 0.5f, -0.5f, false, 8);
  AddHemisphereProfile(p, 0.5f, 0.5f, true, 8);
  BuildLathe(m, p, 24);
}

void BuildCylinder(Mesh& m) {
  BuildLathe(m, {{0.5f, -1.f, 1, 0}, {0.5f, 1.f, 1, 0}}, 24);
  AddDisc(m, 1.f, 0.5f, true, 24);
  AddDisc(m, -1.f, 0.5f, false, 24);
}

void BuildCone(Mesh& m) {
  // Slant normal of a cone 1 high with radius 0.5: (1, 0.5) normalised.
  BuildLathe(m, {{0.5f, -0.5f, 1, 0.5f}, {1e-4f, 0.5f, 1, 0.5f}}, 24);
  AddDisc(m, -0.5f, 0.5f, false, 24);
}

void BuildPlane(Mesh& m) {
  const int cells = 10;
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) m.vertices.push_back({{float(x) - 5.f, 0.f, float(z) - 5.f}, {0, 1, 0}});
  for (uint32_t z = 0; z < uint32_t(cells); ++z)
    for (uint32_t x = 0; x < uint32_t(cells); ++x) {
      // Rows are 11 vertices long for 10 cells, so the first cell uses 0, 1, 11 and 12.
      uint32_t a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
      m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
}

void BuildQuad(Mesh& m) {
  AddQuad(m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
}

}  // namespace

Mesh::Mesh() : version_(nextVersion++) {}

void Mesh::RecalculateBounds() {
  // Taken before the empty check, so a mesh whose vertices were removed also counts as changed.
  version_ = nextVersion++;
  if (vertices.empty()) {
    bounds_ = Bounds();
    return;
  }
  Vector3 lo = vertices[0].position, hi = lo;
  for (const MeshVertex& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  bounds_.SetMinMax(lo, hi);
}

Mesh Mesh::Build(PrimitiveType type) {
  Mesh m;
  switch (type) {
    case PrimitiveType::Box:
      m.name = "Cube", BuildBox(m);
      break;
    case PrimitiveType::Sphere:
      m.name = "Sphere", BuildSphere(m);
      break;
    case PrimitiveType::Capsule:
      m.name = "Capsule", BuildCapsule(m);
      break;
    case PrimitiveType::Cylinder:
      m.name = "Cylinder", BuildCylinder(m);
      break;
    case PrimitiveType::Cone:
      m.name = "Cone", BuildCone(m);
      break;
    case PrimitiveType::Plane:
      m.name = "Plane", BuildPlane(m);
      break;
    case PrimitiveType::Quad:
      m.name = "Quad", BuildQuad(m);
      break;
    case PrimitiveType::None:
      break;
  }
  m.RecalculateBounds();
  return m;
}

const Mesh* Mesh::Primitive(PrimitiveType type) {
  static const std::array<Mesh, 7> meshes = {Build(PrimitiveType::Box),     Build(PrimitiveType::Sphere),
                                             Build(PrimitiveType::Capsule), Build(PrimitiveType::Cylinder),
                                             Build(PrimitiveType::Cone),    Build(PrimitiveType::Plane),
                                             Build(PrimitiveType::Quad)};
  // The enum value is the array index, so the initialiser above must list the shapes in the order
  // of PrimitiveType.
  return type == PrimitiveType::None ? nullptr : &meshes[size_t(type)];
}

}  // namespace engine
