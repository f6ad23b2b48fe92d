#include "core/AddForceAnimationHelper.h"

#include "core/PhysicsBridge.h"
#include "platform/core/GameObject.h"

namespace game {

void AddForceAnimationHelper::Start() {
  if (!rb) rb = GetComponentInParent<engine::Rigidbody>();
}

void AddForceAnimationHelper::AddForce(float force) {
  if (orientation) physics::AddImpulse(rb, orientation->forward() * force);
}

void AddForceAnimationHelper::AddForceUp(float force) {
  if (orientation) physics::AddImpulse(rb, orientation->up() * force);
}

}  // namespace game
