// Stand-in physics body with the real body's interface; it only keeps the
// velocities, so nothing moves until the physics service is merged.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

class Rigidbody : public Component {
 public:
  float mass = 1.f;
  bool useGravity = true;
  bool isKinematic = false;

  /// Switching either way drops the body's motion.
  void SetKinematic(bool kinematic) {
    isKinematic = kinematic;
    velocity_ = angularVelocity_ = Vector3(0);
  }
  Vector3 velocity() const { return isKinematic ? Vector3(0) : velocity_; }
  void SetVelocity(const Vector3& v) {
    if (!isKinematic) velocity_ = v;
  }
  Vector3 angularVelocity() const { return isKinematic ? Vector3(0) : angularVelocity_; }
  void SetAngularVelocity(const Vector3& w) {
    if (!isKinematic) angularVelocity_ = w;
  }
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force) {
    if (isKinematic) return;
    if (mode == ForceMode::Impulse) velocity_ += force / (mass > 0 ? mass : 1e-3f);
    if (mode == ForceMode::VelocityChange) velocity_ += force;
  }

 private:
  Vector3 velocity_{0}, angularVelocity_{0};
};

}  // namespace engine
