/*
 * Registers the UI component types by calling each one's Bind in turn; a new widget type needs its
 * own call added to the list.
 */
#include "ui/UITypes.h"

#include "ui/AbilityHolderUI.h"
#include "ui/BarCutFallDown.h"
#include "ui/BarScript.h"
#include "ui/CanvasAbilityHelper.h"
#include "ui/CanvasHelper.h"
#include "ui/OptionsHelper.h"
#include "ui/PauseUIAnim.h"
#include "ui/RandomUIMovement.h"

namespace game {

void RegisterUITypes() {
  CanvasHelper::Bind();
  OptionsHelper::Bind();
  PauseUIAnim::Bind();
  BarScript::Bind();
  BarCutFallDown::Bind();
  RandomUIMovement::Bind();
  waveUpDown::Bind();
  CanvasAbilityHelper::Bind();
  AbilityHolderUI::Bind();
}

}  // namespace game
