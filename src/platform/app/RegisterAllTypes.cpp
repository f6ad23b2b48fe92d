#include "platform/app/RegisterAllTypes.h"

#include "ai/AITypes.h"
#include "arena/ArenaTypes.h"
#include "combat/CombatTypes.h"
#include "core/CombatCoreTypes.h"
#include "core/CoreTypes.h"
#include "platform/reflect/EngineTypes.h"
#include "player/PlayerTypes.h"
#include "presentation/PresentationTypes.h"
#include "services/ServiceTypes.h"

namespace engine {

void RegisterAllTypes() {
  RegisterEngineTypes();
  game::RegisterCoreTypes();
  game::RegisterServiceTypes();
  game::RegisterCombatCoreTypes();
  game::RegisterCombatTypes();
  game::RegisterPlayerTypes();
  game::RegisterAITypes();
  game::RegisterArenaTypes();
  game::RegisterPresentationTypes();
}

}  // namespace engine
