/*
 * Computes view and projection matrices and converts points between world, viewport and screen.
 * The matrices are rebuilt from the transform, the fields and the Screen size on each call. Screen
 * conversions go through the viewport ones, and main picks from the cameras that OnEnable
 * registered.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSettings.h"

namespace engine {

// At least 1, so aspect and ScreenToWorldPoint never divide by zero.
int Camera::pixelWidth() const { return Screen::width > 0 ? Screen::width : 1; }
int Camera::pixelHeight() const { return Screen::height > 0 ? Screen::height : 1; }
float Camera::aspect() const { return float(pixelWidth()) / float(pixelHeight()); }

Matrix4x4 Camera::worldToCameraMatrix() const {
  // Camera space looks down -Z while the object looks along +Z: flip z after undoing the pose.
  const Transform* t = transform();
  // Only position and rotation go in, so the object's scale is left out of the view.
  Matrix4x4 pose = glm::translate(Matrix4x4(1.f), t->position()) * glm::mat4_cast(t->rotation());
  return glm::scale(Matrix4x4(1.f), Vector3(1, 1, -1)) * glm::inverse(pose);
}

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    // Size 5 at aspect 2 shows 20 by 10 world units.
    float h = orthographicSize, w = h * aspect();
    return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  Vector4 view = worldToCameraMatrix() * Vector4(world, 1.f);
  Vector4 clip = projectionMatrix() * view;
  // Keeps the divide finite for a point level with the eye, where a perspective w is 0.
  float w = std::abs(clip.w) > 1e-7f ? clip.w : 1e-7f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * float(pixelWidth()), v.y * float(pixelHeight()), v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& vp) const {
  // Unproject a point on the near plane, then walk to depth z along the ray from the eye.
  Matrix4x4 inv = glm::inverse(viewProjectionMatrix());
  Vector2 ndc(vp.x * 2.f - 1.f, vp.y * 2.f - 1.f);
  Vector4 nearP = inv * Vector4(ndc, -1.f, 1.f);
  Vector4 farP = inv * Vector4(ndc, 1.f, 1.f);
  Vector3 a = Vector3(nearP) / nearP.w, b = Vector3(farP) / farP.w;
  Vector3 fwd = transform()->forward();
  float da = glm::dot(a - transform()->position(), fwd), db = glm::dot(b - transform()->position(), fwd);
  // Depth is measured along forward, not along the ray, to match WorldToViewportPoint's z. With
  // planes at 0.3 and 1000 and z 10, t is 9.7 / 999.7, about 0.0097.
  float t = std::abs(db - da) > 1e-7f ? (vp.z - da) / (db - da) : 0.f;
  return a + (b - a) * t;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
  return ViewportToWorldPoint({s.x / float(pixelWidth()), s.y / float(pixelHeight()), s.z});
}

Camera* Camera::main() {
  Camera* best = nullptr;
  bool bestTagged = false;
  for (Camera* c : render_registry::List<Camera>()) {
    bool tagged = c->CompareTag("MainCamera");
    // A tagged camera beats an untagged one whatever their depths; on a full tie the one listed
    // first stays.
    if (!best || (tagged && !bestTagged) || (tagged == bestTagged && c->depth > best->depth)) {
      best = c;
      bestTagged = tagged;
    }
  }
  return best;
}

void Camera::OnEnable() { render_registry::Add(this); }
// Without this, main could still return a disabled camera.
void Camera::OnDisable() { render_registry::Remove(this); }

}  // namespace engine
