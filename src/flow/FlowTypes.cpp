/*
 * Registers the nine flow components with the engine by calling the static Bind of each; a new
 * flow component needs its own include and its own call here.
 */
#include "flow/FlowTypes.h"

#include "flow/AdManager.h"
#include "flow/CharacterPlay.h"
#include "flow/CharacterSelect.h"
#include "flow/CharacterUnlocks.h"
#include "flow/ClearWin.h"
#include "flow/CoinManager.h"
#include "flow/LevelManager.h"
#include "flow/PurchaseButton.h"
#include "flow/TutorialManager.h"

namespace game {

void RegisterFlowTypes() {
  LevelManager::Bind();
  CoinManager::Bind();
  ClearWin::Bind();
  CharacterUnlocks::Bind();
  PurchaseButton::Bind();
  CharacterSelect::Bind();
  CharacterPlay::Bind();
  TutorialManager::Bind();
  AdManager::Bind();
}

}  // namespace game
