/*
 * Turns named calls carrying one float into impulses on a rigidbody, aimed along the orientation's
 * current forward or up axis.
 */
#include "core/AddForceAnimationHelper.h"

#include "core/PhysicsBridge.h"
#include "platform/core/GameObject.h"
#include "platform/reflect/Field.h"

namespace game {

void AddForceAnimationHelper::Start() {
  // A body already assigned is kept; the parents are searched just when rb is empty.
  if (!rb) rb = GetComponentInParent<engine::Rigidbody>();
}

// The sign counts: a negative force pushes backward. Without an orientation nothing happens.
void AddForceAnimationHelper::AddForce(float force) {
  if (orientation) physics::AddImpulse(rb, orientation->forward() * force);
}

void AddForceAnimationHelper::AddForceUp(float force) {
  if (orientation) physics::AddImpulse(rb, orientation->up() * force);
}

void AddForceAnimationHelper::Bind() {
  engine::RegisterType<AddForceAnimationHelper, engine::Component>("AddForceAnimationHelper")
      .Field("orientation", &AddForceAnimationHelper::orientation)
      .Field("rb", &AddForceAnimationHelper::rb)
      .Method("AddForce", &AddForceAnimationHelper::AddForce)
      .Method("AddForceUp", &AddForceAnimationHelper::AddForceUp);
}

}  // namespace game
