/*
 * Forwards a press on a list entry to its screen, passing the entry itself so that the screen can
 * read which asset it holds.
 */
#include "ui/AbilityHolderUI.h"

#include "core/AbilityData.h"
#include "platform/core/GameObject.h"
#include "platform/reflect/Field.h"
#include "ui/CanvasAbilityHelper.h"

namespace game {

void AbilityHolderUI::Bind() {
  engine::RegisterType<AbilityHolderUI, engine::Component>("AbilityHolderUI")
      .Field("myAbility", &AbilityHolderUI::myAbility)
      .Field("myAugment", &AbilityHolderUI::myAugment)
      .Field("cah", &AbilityHolderUI::cah)
      .Field("abilityButtonField", &AbilityHolderUI::abilityButtonField)
      .Field("index", &AbilityHolderUI::index)
      .Method("SetSlot", &AbilityHolderUI::SetSlot);
}

void AbilityHolderUI::Awake() {
  // An owner that is already set is kept; without one, SetSlot does nothing.
  if (!cah) cah = GetComponentInParent<CanvasAbilityHelper>();
}

void AbilityHolderUI::SetSlot() {
  if (cah) cah->SetSlotAbility(this);
}

}  // namespace game
