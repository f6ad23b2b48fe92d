// Hit-stop and camera shake on the player; the effect is added with the hit feedback.
#pragma once

#include "platform/core/Component.h"

namespace game {

class HitEffect : public engine::Component {
 public:
  static void Bind();
};

}  // namespace game
