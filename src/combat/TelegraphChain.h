// Shows a group's telegraphs one after another, `chainTime` apart, each time the group is shown.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class TelegraphChain : public engine::Component {
 public:
  static void Bind();

  float chainTime = 0.f;
  std::vector<engine::Ptr<engine::GameObject>> telegraphsToActivate;

  void OnEnable() override;

 private:
  engine::Routine Chain();
};

}  // namespace game
