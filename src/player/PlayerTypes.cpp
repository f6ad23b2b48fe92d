#include "player/PlayerTypes.h"

// Registration copies components, so every referenced type must be complete here.
#include "core/EntityStats.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerMovement.h"
#include "player/PlayerStats.h"
#include "player/PlayerTargetManager.h"

namespace game {

void RegisterPlayerTypes() {
  using engine::RegisterType;
  RegisterType<PlayerStats, EntityStats>("PlayerStats");
  RegisterType<PlayerMovement, EntityMovement>("PlayerMovement");
  RegisterType<PlayerTargetManager, engine::Component>("PlayerTargetManager");
}

}  // namespace game
