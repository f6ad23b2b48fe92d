// Marks a scene's ambient emitters, so scenes and tools can tell them apart.
#pragma once

#include "platform/core/Component.h"

namespace game {

class AmbientSoundSource : public engine::Component {
 public:
  static void Bind();
};

}  // namespace game
