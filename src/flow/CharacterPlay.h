// CharacterPlay: shows the equipped character's model on the player in the arena.
#pragma once

#include <vector>

#include "core/VariableAssets.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class CharacterPlay : public engine::Component {
 public:
  IntSO* characterIndex = nullptr;
  std::vector<engine::Ptr<engine::GameObject>> chars;

  static void Bind();
  void OnEnable() override;
};

}  // namespace game
