#include "ai/AITypes.h"

#include "ai/AIAttackManager.h"
#include "ai/AIBasicMovement.h"
#include "ai/AIStats.h"

namespace game {

// Bases before the classes derived from them.
void RegisterAITypes() {
  AIStats::Bind();
  AIBasicMovement::Bind();
  AIFleeMovement::Bind();
  AIAttackManager::Bind();
}

}  // namespace game
