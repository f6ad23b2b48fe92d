// Dismemberment of a fighter's model; so far the flags and the ragdoll link.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/RagdollHandling.h"

namespace game {

class DetachableHandler : public engine::Component {
 public:
  engine::Ptr<RagdollHandling> ragdollHandling;
  /// This fighter bleeds: decals and health hit visuals.
  bool isBloody = true;

  void Start() override { ragdollHandling = GetComponentInChildren<RagdollHandling>(true); }

  /// Depth-first search of `parent`'s descendants, inactive ones included, for
  /// the first named exactly `name`; null when there is none.
  static engine::Transform* RecursiveFindChild(engine::Transform* parent, const std::string& name) {
    if (!parent) return nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
      engine::Transform* child = parent->GetChild(i);
      if (child->gameObject()->name == name) return child;
      if (engine::Transform* found = RecursiveFindChild(child, name)) return found;
    }
    return nullptr;
  }
};

}  // namespace game
