#include "arena/ArenaTypes.h"

#include "arena/ExplosiveInteractable.h"

namespace game {

void RegisterArenaTypes() { engine::RegisterType<ExplosiveInteractable, engine::Component>("ExplosiveInteractable"); }

}  // namespace game
