// Scenes that must run at 60 frames per second whatever the options say carry this.
#pragma once

#include "platform/core/Component.h"

namespace game {

class ApplicationFPS60 : public engine::Component {
 public:
  static void Bind();
  void Awake() override;
};

}  // namespace game
