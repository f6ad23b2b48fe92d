/*
 * Turns rotations into angles and directions into rotations, and measures or steps between them,
 * keeping no state. RotateTowards takes its distance from Angle and hands Slerp the fraction to
 * cover. Degenerate directions get an early return or a substitute axis.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

Vector3 EulerAngles(const Quaternion& q) {
  // Inverse of qy * qx * qz.
  Matrix4x4 m = glm::mat4_cast(q);
  float sx = -m[2][1];
  sx = std::clamp(sx, -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  // Beyond about 89.2 degrees of pitch, y and z turn about nearly the same axis, so z becomes 0
  // and y carries both.
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.f);
    return deg < 0 ? deg + 360.f : deg;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = Normalized(forward);
  if (f == Vector3(0)) return identity;
  Vector3 u = Normalized(up);
  // An up that is zero or almost parallel to f would make the cross product below vanish; Y
  // replaces it, or Z when f is steep.
  if (u == Vector3(0) || std::abs(glm::dot(f, u)) > 0.9999f) {
    u = std::abs(f.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(0, 0, 1);
  }
  Vector3 r = glm::normalize(glm::cross(u, f));
  Vector3 u2 = glm::cross(f, r);
  glm::mat3 m(r, u2, f);
  return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, hence abs. A 90 degree turn from identity has dot 0.7071: acos
  // gives 45, doubled to 90.
  float d = std::min(std::abs(glm::dot(a, b)), 1.f);
  return glm::degrees(2.f * std::acos(d));
}

float Angle(const Vector3& a, const Vector3& b) {
  float den = glm::length(a) * glm::length(b);
  if (den < 1e-8f) return 0.f;
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / den, -1.f, 1.f)));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle <= 1e-4f) return to;
  // 90 degrees apart with maxDegrees 30 gives t = 1/3.
  return Slerp(from, to, std::min(1.f, maxDegrees / angle));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
  float sq = glm::dot(normal, normal);
  if (sq < 1e-12f) return v;
  return v - normal * (glm::dot(v, normal) / sq);
}

}  // namespace engine::math
