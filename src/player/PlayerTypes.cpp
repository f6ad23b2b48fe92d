/*
 * Runs the Bind of each player component, which enters its type in the reflection registry.
 * PlayerStats and PlayerMovement derive from EntityStats and EntityMovement, which are not
 * registered here, so those must be in place before this runs.
 */
#include "player/PlayerTypes.h"

#include "player/CamFollow.h"
#include "player/CameraBounds.h"
#include "player/CameraCuller.h"
#include "player/ComboTextHandler.h"
#include "player/PlayerActionButton.h"
#include "player/PlayerEnemyManager.h"
#include "player/PlayerMovement.h"
#include "player/PlayerStats.h"
#include "player/PlayerTargetManager.h"
#include "player/TouchControls.h"

namespace game {

// Bases before the classes derived from them.
void RegisterPlayerTypes() {
  PlayerStats::Bind();
  PlayerMovement::Bind();
  PlayerActionButton::Bind();
  PlayerActionButtonAlt::Bind();
  PlayerActionButtonHoldActivator::Bind();
  PlayerEnemyManager::Bind();
  PlayerTargetManager::Bind();
  CamFollow::Bind();
  ComboTextHandler::Bind();
  ComboBase::Bind();
  CameraCuller::Bind();
  CameraBounds::Bind();
  TouchControls::Bind();
}

}  // namespace game
