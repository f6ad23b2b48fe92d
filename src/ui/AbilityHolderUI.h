// One entry of the loadout screen's list: an ability or an augment the player
// owns, with the equip button that puts it into the selected slot.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace game {

class AbilityFunctional;
class AugmentSO;
class CanvasAbilityHelper;

class AbilityHolderUI : public engine::Component {
 public:
  static void Bind();

  AbilityFunctional* myAbility = nullptr;
  AugmentSO* myAugment = nullptr;
  /// The screen this entry belongs to; found among the parents when first active.
  engine::Ptr<CanvasAbilityHelper> cah;
  /// The equip button's label ("Equip" / "Equipped").
  engine::Ptr<engine::Text> abilityButtonField;
  /// Position in the screen's list; set when an equip button is pressed.
  int index = 0;

  void Awake() override;
  /// The equip button.
  void SetSlot();
  void SetMyAbility(AbilityFunctional* ability) { myAbility = ability; }
};

}  // namespace game
