// Keeps a telegraph under its moving caster, at the telegraph's own height.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace game {

class FollowCaster : public engine::Component {
 public:
  static void Bind();

  engine::Ptr<engine::Transform> transToFollow;

  void SetTrans(engine::Transform* trans) { transToFollow = trans; }
  void Update() override {
    if (!transToFollow) return;
    const engine::Vector3 target = transToFollow->position();
    transform()->SetPosition({target.x, transform()->position().y, target.z});
  }
};

}  // namespace game
