/*
 * Wraps rigidbody and collider calls in null-tolerant helpers, so callers can pass on a component
 * lookup's result unchecked.
 */
#include "core/PhysicsBridge.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace game::physics {

void StopBody(engine::Rigidbody* rb) {
  if (!rb) return;
  rb->SetVelocity(engine::Vector3(0));
  rb->SetAngularVelocity(engine::Vector3(0));
}

void AddImpulse(engine::Rigidbody* rb, const engine::Vector3& impulse) {
  if (rb) rb->AddForce(impulse, engine::ForceMode::Impulse);
}

// Unlike AddImpulse, mass plays no part: for a body of mass 2, a change of 10 adds 10 to the
// velocity, an impulse of 10 adds 5.
void AddVelocity(engine::Rigidbody* rb, const engine::Vector3& change) {
  if (rb) rb->AddForce(change, engine::ForceMode::VelocityChange);
}

engine::Vector3 Velocity(const engine::Rigidbody* rb) { return rb ? rb->velocity() : engine::Vector3(0); }

engine::GameObject* ContactObject(engine::Collider* other) { return other ? other->gameObject() : nullptr; }

// A null collider also gives false, so false alone does not mean a solid contact.
bool IsTriggerVolume(const engine::Collider* other) { return other && other->isTrigger; }

}  // namespace game::physics
