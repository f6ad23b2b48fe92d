/*
 * Browsing, buying and equipping all turn on charIndex, the character on show. SetCharIndex
 * changes it, swaps the visible model and gives the linked PurchaseButton the type and label for
 * that character; SelectChar copies it to characterIndex only if Owned agrees. Ownership is read
 * from the flags in CharacterUnlocks at the moment of asking, so a purchase counts at once, but
 * the labels change only when SetCharIndex or SelectChar runs. Start has to run before the unlock
 * label can be set, since it looks up pbutton.
 */
#include "flow/CharacterSelect.h"

#include "flow/CharacterUnlocks.h"
#include "flow/LevelManager.h"
#include "flow/PurchaseButton.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/reflect/Field.h"

namespace game {

namespace {
struct Locked {
  PurchaseButton::PurchaseType type;
  // A pointer to member: it says which flag to read, so the table can be constexpr and needs no
  // CharacterUnlocks instance until FlagSet is called.
  BooleanSO* CharacterUnlocks::*flag;
  int price;
};
// Characters 3 to 5; 0 to 2 are always owned.
constexpr Locked kLocked[] = {
    {PurchaseButton::PurchaseType::nonPaid_Spear, &CharacterUnlocks::hasSpearChar, CharacterUnlocks::kSpearPrice},
    {PurchaseButton::PurchaseType::nonPaid_Axe, &CharacterUnlocks::hasAxeChar, CharacterUnlocks::kAxePrice},
    {PurchaseButton::PurchaseType::nonPaid_Shield, &CharacterUnlocks::hasShieldChar, CharacterUnlocks::kShieldPrice}};
// Subtracted from a character index to find its row: character 4 reads kLocked[1], the axe at 600.
// It must stay equal to kCharacterCount less the rows of kLocked, here 6 - 3.
constexpr int kFirstLocked = 3;

// A missing CharacterUnlocks instance or an unwired flag counts as not bought.
bool FlagSet(const Locked& locked) {
  CharacterUnlocks* unlocks = CharacterUnlocks::instance.get();
  BooleanSO* flag = unlocks ? unlocks->*locked.flag : nullptr;
  return flag && flag->Boolean;
}
}  // namespace

void CharacterSelect::Bind() {
  engine::RegisterType<CharacterSelect, engine::Component>("CharacterSelect")
      .Field("characterIndex", &CharacterSelect::characterIndex)
      .Field("chars", &CharacterSelect::chars)
      .Field("buyButton", &CharacterSelect::buyButton)
      .Field("equipButtonText", &CharacterSelect::equipButtonText)
      .Field("charIndex", &CharacterSelect::charIndex)
      .Field("tutorialLoadText", &CharacterSelect::tutorialLoadText)
      .Field("theRest", &CharacterSelect::theRest)
      .Field("hasDoneTut", &CharacterSelect::hasDoneTut)
      .Method("SetCharIndex", &CharacterSelect::SetCharIndex)
      .Method("NextChar", &CharacterSelect::NextChar)
      .Method("PreviousChar", &CharacterSelect::PreviousChar)
      .Method("SelectChar", &CharacterSelect::SelectChar)
      .Method("On", &CharacterSelect::On);
}

bool CharacterSelect::Owned(int index) {
  if (index >= 0 && index < kFirstLocked) return true;
  if (index >= kFirstLocked && index < kCharacterCount) return FlagSet(kLocked[index - kFirstLocked]);
  return false;
}

void CharacterSelect::Start() {
  // With hasDoneTut unwired this is false, and the menu opens as usual.
  const bool firstStart = hasDoneTut && !hasDoneTut->Boolean;
  if (firstStart) {
    // Set before the tutorial loads: leaving it early never sends the player back.
    hasDoneTut->Boolean = true;
    if (tutorialLoadText) tutorialLoadText->SetActive(true);
    if (theRest) theRest->SetActive(false);
    Invoke("On", kTutorialDelay);
  } else {
    if (tutorialLoadText) tutorialLoadText->SetActive(false);
    if (theRest) theRest->SetActive(true);
  }
  // Nobody is on show after this until SetCharIndex is called.
  for (auto& model : chars)
    if (model) model->SetActive(false);
  if (buyButton) pbutton = buyButton->GetComponent<PurchaseButton>();
}

void CharacterSelect::SetCharIndex(int index) {
  if (equipButtonText) equipButtonText->SetText("EQUIP");
  if (buyButton) buyButton->SetActive(true);
  charIndex = index;
  for (size_t i = 0; i < chars.size(); ++i)
    if (chars[i]) chars[i]->SetActive(int(i) == index);
  if (!pbutton) return;
  if (index >= 0 && index < kFirstLocked) {
    // With this type a click on the button buys nothing.
    pbutton->purchaseType = PurchaseButton::PurchaseType::none;
    if (pbutton->buttonTxt) pbutton->buttonTxt->SetText("");
  } else if (index >= kFirstLocked && index < kCharacterCount) {
    const Locked& locked = kLocked[index - kFirstLocked];
    pbutton->purchaseType = locked.type;
    if (pbutton->buttonTxt)
      pbutton->buttonTxt->SetText(FlagSet(locked) ? "BOUGHT" : "UNLOCK " + std::to_string(locked.price));
  }
}

void CharacterSelect::SelectChar() {
  if (Owned(charIndex)) {
    if (characterIndex) characterIndex->Integer = charIndex;
    if (equipButtonText) equipButtonText->SetText("EQUIPPED");
  } else if (equipButtonText) {
    equipButtonText->SetText("NOT UNLOCKED");
  }
}

void CharacterSelect::On() {
  if (auto* flow = engine::Scene::FindObjectOfType<LevelManager>())
    flow->ToTutorial();
  else
    engine::LogWarning("CharacterSelect: the menu has no LevelManager; the first start stays in the menu");
}

}  // namespace game
