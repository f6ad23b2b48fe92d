#include "ai/AITypes.h"

// Registration copies components, so every referenced type must be complete here.
#include "ai/AIAttackManager.h"
#include "ai/AIBasicMovement.h"
#include "ai/AIStats.h"
#include "core/EntityStats.h"
#include "platform/physics/Rigidbody.h"

namespace game {

void RegisterAITypes() {
  using engine::RegisterType;
  RegisterType<AIStats, EntityStats>("AIStats");
  RegisterType<AIBasicMovement, EntityMovement>("AIBasicMovement");
  RegisterType<AIFleeMovement, AIBasicMovement>("AIFleeMovement");
  RegisterType<AIAttackManager, engine::Component>("AIAttackManager");
}

}  // namespace game
