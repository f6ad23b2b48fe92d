// ComboTextHandler: counts the player's hits on enemies into a combo, shows the
// popup over the struck enemy (hits and the coins this hit paid) and pays each
// hit's coins straight into the preferences store.
#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"

namespace engine {
class Transform;
}

namespace game {

class ComboTextHandler : public engine::Component {
 public:
  /// Preferences key of the coin balance.
  static constexpr const char* kCoinsKey = "coins";

  engine::Ptr<engine::Transform> textHolder;
  engine::Ptr<engine::Text> comboText;
  engine::Ptr<engine::Text> comboDescriptionText;
  int comboAmount = 0;
  /// Seconds without a hit after which the combo ends.
  float comboTime = 2.f;
  float comboTimer = 0.f;
  float comboIntervals = 0.5f;
  float scaleUpSpeed = 1.f;
  float scaleDownSpeed = 1.f;
  engine::Vector3 initialSize{1.f};
  engine::Ptr<engine::Animator> anim;
  /// The camera that renders the scene; the popup follows its projection.
  engine::Ptr<engine::Camera> cam;
  /// Screen offset of the popup from the struck point.
  engine::Vector3 offset{0.f, 60.f, 0.f};
  engine::Vector3 hitWorldPos{0.f};
  bool comboed = false;
  /// Coins paid for the latest hit.
  int comboModifier = 1;
  int coins = 0;

  static void Bind();

  void Start() override;
  void Update() override;
  void AddToCombo(engine::GameObject* go);

 private:
  void ResetCombo();
  void PlacePopup(float rise);
};

/// ComboBase: a step counter for chained attacks, driven by animation events or buttons.
class ComboBase : public engine::Component {
 public:
  engine::Ptr<engine::Animator> anim;
  bool comboPossible = false;
  int comboStep = 0;

  static void Bind();

  void Attack();
  void ComboPossible() { comboPossible = true; }
  /// An animation-event entry point the combo clips name; the chain moves on in Attack(), so a
  /// combo beat itself changes nothing.
  void Combo() {}
  void ComboReset();
};

}  // namespace game
