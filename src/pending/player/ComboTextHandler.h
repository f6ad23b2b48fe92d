// Stand-in for the combo counter until it is merged: counts the hits it is given.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class ComboTextHandler : public engine::Component {
 public:
  int comboAmount = 0;

  void AddToCombo(engine::GameObject* go) {
    if (go) ++comboAmount;
  }
};

}  // namespace game
