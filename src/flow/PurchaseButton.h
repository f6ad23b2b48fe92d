// PurchaseButton: the unlock button under the character on show.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace game {

class CharacterSelect;

class PurchaseButton : public engine::Component {
 public:
  enum class PurchaseType { none, nonPaid_Spear, nonPaid_Axe, nonPaid_Shield };

  PurchaseType purchaseType = PurchaseType::none;
  engine::Ptr<engine::Text> buttonTxt;
  engine::Ptr<CharacterSelect> cs;  ///< found in the scene when not wired

  static void Bind();
  void ClickPurchaseButton();
};

}  // namespace game
