#include "flow/FlowTypes.h"

#include "flow/ClearWin.h"
#include "flow/CoinManager.h"
#include "flow/LevelManager.h"

namespace game {

void RegisterFlowTypes() {
  LevelManager::Bind();
  CoinManager::Bind();
  ClearWin::Bind();
}

}  // namespace game
