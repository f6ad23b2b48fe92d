// Dismemberment of a fighter's model; so far the flags and the ragdoll link.
#pragma once

#include "core/FighterHooks.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "presentation/RagdollHandling.h"

namespace game {

class DetachableHandler : public engine::Component, public FighterBody {
 public:
  static void Bind();

  engine::Ptr<RagdollHandling> ragdollHandling;
  /// This fighter bleeds: decals and health hit visuals.
  bool isBloody = true;

  void Start() override { ragdollHandling = GetComponentInChildren<RagdollHandling>(true); }

  bool IsBloody() const override { return isBloody; }
  void ThrowRagdoll(float force, engine::Vector3 direction) override {
    if (ragdollHandling) ragdollHandling->TurnOnRagdollmitForce(force, direction);
  }
};

}  // namespace game
