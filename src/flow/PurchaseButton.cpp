/*
 * A click buys what purchaseType names, which CharacterSelect sets while browsing, and then has
 * CharacterSelect draw the current character again.
 */
#include "flow/PurchaseButton.h"

#include "flow/CharacterSelect.h"
#include "flow/CharacterUnlocks.h"
#include "platform/core/Scene.h"
#include "platform/reflect/Field.h"

namespace game {

void PurchaseButton::Bind() {
  // The numbers follow the order of the enumerators in the header, so the two must change
  // together.
  engine::RegisterEnum<PurchaseType>({{"none", 0}, {"nonPaid_Spear", 1}, {"nonPaid_Axe", 2}, {"nonPaid_Shield", 3}});
  engine::RegisterType<PurchaseButton, engine::Component>("PurchaseButton")
      .Field("purchaseType", &PurchaseButton::purchaseType)
      .Field("buttonTxt", &PurchaseButton::buttonTxt)
      .Field("cs", &PurchaseButton::cs)
      .Method("ClickPurchaseButton", &PurchaseButton::ClickPurchaseButton);
}

void PurchaseButton::ClickPurchaseButton() {
  if (CharacterUnlocks* unlocks = CharacterUnlocks::instance.get()) {
    switch (purchaseType) {
      case PurchaseType::nonPaid_Spear:
        unlocks->UnlockSpearChar();
        break;
      case PurchaseType::nonPaid_Axe:
        unlocks->UnlockAxeChar();
        break;
      case PurchaseType::nonPaid_Shield:
        unlocks->UnlockShieldChar();
        break;
      case PurchaseType::none:
        break;
    }
  }
  if (!cs) cs = engine::Scene::FindObjectOfType<CharacterSelect>();
  // Passing the unchanged index redraws the labels: after character 3 is bought, UNLOCK 300
  // becomes BOUGHT; if the coins fell short it stays UNLOCK 300.
  if (cs) cs->SetCharIndex(cs->charIndex);
}

}  // namespace game
