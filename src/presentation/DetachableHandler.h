// Dismemberment of a fighter's model; so far the flags and the ragdoll link.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "presentation/RagdollHandling.h"

namespace game {

class DetachableHandler : public engine::Component {
 public:
  static void Bind();

  engine::Ptr<RagdollHandling> ragdollHandling;
  /// This fighter bleeds: decals and health hit visuals.
  bool isBloody = true;

  void Start() override { ragdollHandling = GetComponentInChildren<RagdollHandling>(true); }
};

}  // namespace game
