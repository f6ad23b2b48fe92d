/*
 * Joins colliders to the physics world and turns each volume into either a Bullet shape or
 * world-space triangles. A non-null record_ marks a collider as being in the world, and the
 * enable, disable and destroy paths keep to that. Shapes have the caller's scale built into their
 * dimensions and leave out the centre, while triangles get both by passing local points through
 * the transform. Spheres and capsules share one tessellator, and every triangle goes through
 * AddTri for its winding.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

// Removal comes first because a kept record waits only while the collider is out of the world;
// that record is then dropped too, so neither outlives the collider.
Collider::~Collider() {
  PhysicsWorld* w = PhysicsWorld::Get();
  if (!w) return;
  if (record_) w->Remove(this);
  if (keepsRecord_) w->DropKeptRecord(this);
}

void Collider::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->Add(this);
}

void Collider::OnDisable() {
  if (!record_) return;
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->Remove(this);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (record_) {
    // Flushing can change record_, so it is tested again before use; if it has gone, the hierarchy
    // walk below answers instead.
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->Flush();
    if (record_) return record_->body ? record_->body->rb : nullptr;
  }
  // Out of the world (disabled): the body it would join when enabled again.
  for (const Transform* t = transform(); t; t = t->parent())
    for (auto& comp : t->gameObject()->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->IsAlive() && rb->record()) return rb;
  return nullptr;
}

Vector3 Collider::worldCenter() const { return transform()->TransformPoint(center); }

GameObject* Collision::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* Collision::transform() const { return collider ? collider->transform() : nullptr; }

namespace {

constexpr float kPi = 3.14159265358979f;

// Appends a triangle, wound so that its normal points away from `inside`.
void AddTri(std::vector<float>& verts, std::vector<int>& tris, const Vector3& a, const Vector3& b, const Vector3& c,
            const Vector3& inside) {
  Vector3 n = glm::cross(b - a, c - a);
  // The winding is decided by geometry, so callers may pass corners in either order and mirrored
  // transforms still give outward faces. `inside` must lie within a convex solid.
  bool flip = glm::dot(n, (a + b + c) / 3.f - inside) < 0;
  // Vertices are not shared between triangles: with 27 floats stored, the new one takes indices 9,
  // 10 and 11.
  int base = int(verts.size() / 3);
  for (const Vector3* v : {&a, flip ? &c : &b, flip ? &b : &c}) {
    verts.push_back(v->x);
    verts.push_back(v->y);
    verts.push_back(v->z);
  }
  tris.push_back(base);
  tris.push_back(base + 1);
  tris.push_back(base + 2);
}

// A rounded solid around the segment p0..p1 (a sphere when they coincide), in world space.
void AppendRounded(const Transform* t, const Vector3& p0, const Vector3& p1, float r, int axis,
                   std::vector<float>& verts, std::vector<int>& tris) {
  const int seg = 12, rings = 6;  // rings per half
  Vector3 ax(0.f), u(0.f), v(0.f);
  ax[axis] = 1.f;
  u[(axis + 1) % 3] = 1.f;
  v[(axis + 2) % 3] = 1.f;
  auto at = [&](int ring, int s) {
    // ring 0..2*rings: upper cap from the pole down to the equator, then the lower cap.
    float phi = kPi * 0.5f - kPi * float(ring) / float(2 * rings);
    float theta = 2.f * kPi * float(s) / float(seg);
    Vector3 dir = ax * std::sin(phi) + (u * std::cos(theta) + v * std::sin(theta)) * std::cos(phi);
    // The equator (ring 6) stays on p1 and ring 7, at -15 degrees, is already on p0, so coinciding
    // points give a plain sphere.
    const Vector3& c = ring <= rings ? p1 : p0;
    return t->TransformPoint(c + dir * r);
  };
  Vector3 mid = t->TransformPoint((p0 + p1) * 0.5f);
  // The band from the upper cap's equator to the lower cap's first ring is the side wall.
  for (int ring = 0; ring < 2 * rings; ++ring)
    for (int s = 0; s < seg; ++s) {
      Vector3 a = at(ring, s), b = at(ring, s + 1), c = at(ring + 1, s + 1), d = at(ring + 1, s);
      // At a pole the ring shrinks to a point, leaving one triangle of each quad with practically
      // no area and no usable normal; this test skips such slivers.
      if (glm::length(glm::cross(b - a, c - a)) > 1e-9f) AddTri(verts, tris, a, b, c, mid);
      if (glm::length(glm::cross(c - a, d - a)) > 1e-9f) AddTri(verts, tris, a, c, d, mid);
    }
}

}  // namespace

// --- box -----------------------------------------------------------------------

void BoxCollider::ShapeKey(float out[4]) const {
  // The centre is not part of the key because CreateShape does not use it.
  out[0] = size.x;
  out[1] = size.y;
  out[2] = size.z;
  out[3] = 0;
}

btCollisionShape* BoxCollider::CreateShape(const Vector3& scale) const {
  Vector3 half = glm::abs(size * scale) * 0.5f;
  // Keeps a flat box, such as one with size.y = 0, from having zero thickness.
  half = glm::max(half, Vector3(1e-4f));
  auto* box = new btBoxShape(detail::ToBt(half));
  // Bullet rounds boxes by their margin, taken from inside the extents; keep it small for thin boxes.
  float minHalf = std::min(half.x, std::min(half.y, half.z));
  // A half extent of 0.05 gives a margin of 0.025; from 0.08 upwards the 0.04 cap applies.
  box->setMargin(btScalar(std::min(0.04f, minHalf * 0.5f)));
  return box;
}

void BoxCollider::AppendTriangles(std::vector<float>& verts, std::vector<int>& tris) const {
  const Transform* t = transform();
  Vector3 h = size * 0.5f;
  Vector3 corner[8];
  // Bits 0, 1 and 2 of the index pick the positive side in x, y and z: corner 5 is (+x, -y, +z).
  for (int i = 0; i < 8; ++i)
    corner[i] = t->TransformPoint(center + Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
  // Each row goes round the face's edge, so the two triangles below split it along the diagonal
  // from its first to its third corner.
  static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  Vector3 mid = t->TransformPoint(center);
  for (auto& f : faces) {
    AddTri(verts, tris, corner[f[0]], corner[f[1]], corner[f[2]], mid);
    AddTri(verts, tris, corner[f[0]], corner[f[2]], corner[f[3]], mid);
  }
}

// --- sphere --------------------------------------------------------------------

void SphereCollider::ShapeKey(float out[4]) const {
  out[0] = radius;
  out[1] = out[2] = out[3] = 0;
}

btCollisionShape* SphereCollider::CreateShape(const Vector3& scale) const {
  // A Bullet sphere has one radius, so the largest scale wins: radius 0.5 at scale (1, 3, 2)
  // becomes 1.5.
  float s = std::max(scale.x, std::max(scale.y, scale.z));
  return new btSphereShape(btScalar(std::max(std::abs(radius) * s, 1e-4f)));
}

void SphereCollider::AppendTriangles(std::vector<float>& verts, std::vector<int>& tris) const {
  Vector3 s = glm::abs(transform()->lossyScale());
  float k = std::max(s.x, std::max(s.y, s.z));
  // Local radius that gives the world radius whatever the (uniform-ised) scale.
  float r = std::abs(radius) * k / std::max(1e-6f, s.y);
  AppendRounded(transform(), center, center, r, 1, verts, tris);
}

// --- capsule -------------------------------------------------------------------

void CapsuleCollider::ShapeKey(float out[4]) const {
  out[0] = radius;
  out[1] = height;
  out[2] = float(direction);
  out[3] = 0;
}

btCollisionShape* CapsuleCollider::CreateShape(const Vector3& scale) const {
  int axis = std::clamp(direction, 0, 2);
  // The cross-section must stay round, so the larger of the two scales across the axis sets the
  // radius.
  float radial = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  float r = std::max(std::abs(radius) * radial, 1e-4f);
  float h = std::abs(height) * scale[axis];
  // Bullet's capsule height excludes the caps: radius 0.5 and height 2 at unit scale leave a
  // cylinder of 1. Doubling the x scale of a Y capsule makes r = 1 and the cylinder 0, a sphere.
  float cylinder = std::max(0.f, h - 2.f * r);
  if (axis == 0) return new btCapsuleShapeX(btScalar(r), btScalar(cylinder));
  if (axis == 2) return new btCapsuleShapeZ(btScalar(r), btScalar(cylinder));
  return new btCapsuleShape(btScalar(r), btScalar(cylinder));
}

void CapsuleCollider::AppendTriangles(std::vector<float>& verts, std::vector<int>& tris) const {
  int axis = std::clamp(direction, 0, 2);
  // Distance from the centre to each cap's centre, in local units: height 2 and radius 0.5 give
  // 0.5. It stops at 0 for short capsules, where both ends meet.
  float half = std::max(0.f, std::abs(height) * 0.5f - std::abs(radius));
  Vector3 ax(0.f);
  ax[axis] = 1.f;
  AppendRounded(transform(), center - ax * half, center + ax * half, std::abs(radius), axis, verts, tris);
}

}  // namespace engine
