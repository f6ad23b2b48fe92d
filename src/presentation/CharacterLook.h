// One playable character's look on the fighter template: the weapon pieces it
// carries and the colours of its body and trim. Enabled, it puts them on the
// fighter; disabled, it takes them off again, so the character models under a
// player can be switched one at a time.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"

namespace game {

class CharacterLook : public engine::Component {
 public:
  static void Bind();

  /// Shown while the look is on (weapons under the hand bones).
  std::vector<engine::Ptr<engine::GameObject>> pieces;
  /// The template's own body and trim materials, replaced while the look is on.
  engine::Material* baseBody = nullptr;
  engine::Material* baseTrim = nullptr;
  engine::Material* body = nullptr;
  engine::Material* trim = nullptr;
  /// Whose renderers are recoloured; the parent when not set.
  engine::Ptr<engine::Transform> fighter;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Wear(bool on);
};

}  // namespace game
