// Camera: perspective (or orthographic) view along its object's +Z, and the
// projections between world, viewport and screen. Screen points are in pixels of
// the render target, origin at the bottom left; z is the distance in front of the camera.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

/// What fills the view behind the scene: the sky gradient of RenderSettings, or `backgroundColor`.
enum class CameraClearFlags { Skybox, SolidColor };

class Camera : public Component {
 public:
  float fieldOfView = 60.f;  ///< vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  bool orthographic = false;
  float orthographicSize = 5.f;  ///< half the view height in world units
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.f};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  /// Among several cameras the one with the highest depth renders.
  float depth = 0.f;

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  /// World to camera space (right-handed, the camera looking down -Z).
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;
  Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  /// x, y in pixels from the bottom left; z in world units in front of the camera (negative behind).
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  /// x, y in 0..1 across the view; z as for screen points.
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  /// The world point at screen x, y and z world units in front of the camera.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;

  /// The enabled camera tagged "MainCamera" (else any enabled one) with the highest depth; null when none.
  static Camera* main();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
