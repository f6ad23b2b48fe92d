// Stand-in physics body: keeps velocities and the kinematic flag in fields.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

class Rigidbody : public Component {
 public:
  float mass = 1.f;
  Vector3 velocity{0};
  Vector3 angularVelocity{0};
  bool isKinematic = false;
  bool useGravity = true;

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force) {
    if (isKinematic) return;
    if (mode == ForceMode::Impulse) velocity += force / (mass > 0 ? mass : 1.f);
    if (mode == ForceMode::VelocityChange) velocity += force;
  }
};

}  // namespace engine
