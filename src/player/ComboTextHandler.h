// The combo counter; its text and coin payout are added with the combo screen.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class ComboTextHandler : public engine::Component {
 public:
  int comboAmount = 0;

  // PlayerTargetManager calls this on every enemy hit; it only counts until the combo text is built.
  void AddToCombo(engine::GameObject* go) {
    if (go) ++comboAmount;
  }
};

}  // namespace game
