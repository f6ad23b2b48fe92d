// What a collision event tells each side: the other collider and body and up to
// four contact points (a Bullet manifold holds at most four).
#pragma once

#include "platform/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
  Vector3 point{0.f};
  /// Points from the other collider toward this one.
  Vector3 normal{0.f};
  /// Negative while the shapes overlap.
  float separation = 0.f;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

struct Collision {
  /// The other collider.
  Collider* collider = nullptr;
  /// The other collider's body; null when it is static.
  Rigidbody* rigidbody = nullptr;
  /// Velocity of the other body minus this one's, in world units per second.
  Vector3 relativeVelocity{0.f};
  int contactCount = 0;
  ContactPoint contacts[4];

  /// The other collider's object.
  GameObject* gameObject() const;
  Transform* transform() const;
  const ContactPoint& GetContact(int index) const { return contacts[index < 0 ? 0 : (index > 3 ? 3 : index)]; }
};

}  // namespace engine
