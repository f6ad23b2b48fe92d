// CharacterSelect: the menu's character screen. Browses the six characters, labels the
// unlock and equip buttons, equips an owned character, and sends a first start to the tutorial.
#pragma once

#include <vector>

#include "core/VariableAssets.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace game {

class PurchaseButton;

class CharacterSelect : public engine::Component {
 public:
  static constexpr int kCharacterCount = 6;
  static constexpr float kTutorialDelay = 2.888f;  // s of scaled time before the tutorial loads

  IntSO* characterIndex = nullptr;
  std::vector<engine::Ptr<engine::GameObject>> chars;
  engine::Ptr<engine::GameObject> buyButton;
  engine::Ptr<engine::Text> equipButtonText;
  int charIndex = 0;
  engine::Ptr<engine::GameObject> tutorialLoadText;
  engine::Ptr<engine::GameObject> theRest;
  BooleanSO* hasDoneTut = nullptr;

  static void Bind();
  void Start() override;

  void SetCharIndex(int index);
  /// Browses to the next or previous character, wrapping round.
  void NextChar() { SetCharIndex((charIndex + 1) % kCharacterCount); }
  void PreviousChar() { SetCharIndex((charIndex + kCharacterCount - 1) % kCharacterCount); }
  void SelectChar();
  void On();
  /// Whether character `index` may be equipped.
  static bool Owned(int index);

 private:
  engine::Ptr<PurchaseButton> pbutton;
};

}  // namespace game
