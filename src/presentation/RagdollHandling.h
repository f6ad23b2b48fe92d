// The ragdoll switch of a fighter's model; the ragdoll itself is added with dismemberment.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

class RagdollHandling : public engine::Component {
 public:
  static void Bind();

  /// Switches to ragdoll and throws the body along `direction` with `force`.
  // A gory death calls this through DetachableHandler; it only records the throw until the ragdoll exists.
  void TurnOnRagdollmitForce(float force, engine::Vector3 direction) {
    thrownWith = force;
    thrownAlong = direction;
  }
  /// The last throw, until the ragdoll is in place to show it.
  float thrownWith = 0.f;
  engine::Vector3 thrownAlong{0};
};

}  // namespace game
