// The few physics operations fighters and hit volumes perform, in one place,
// so that game code reads the same whatever the physics body looks like.
#pragma once

#include "platform/core/Math.h"

namespace engine {
class Rigidbody;
class Collider;
class GameObject;
}  // namespace engine

namespace game::physics {

/// Zeroes velocity and angular velocity (a missing body is ignored).
void StopBody(engine::Rigidbody* rb);
void AddImpulse(engine::Rigidbody* rb, const engine::Vector3& impulse);
/// Changes the velocity directly, whatever the body's mass.
void AddVelocity(engine::Rigidbody* rb, const engine::Vector3& change);
engine::Vector3 Velocity(const engine::Rigidbody* rb);
/// The scene object a contact's collider sits on.
engine::GameObject* ContactObject(engine::Collider* other);
bool IsTriggerVolume(const engine::Collider* other);

}  // namespace game::physics
