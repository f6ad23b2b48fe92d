#include "arena/ArenaTypes.h"

#include "arena/ExplosiveInteractable.h"

namespace game {

// Bases before the classes derived from them.
void RegisterArenaTypes() { ExplosiveInteractable::Bind(); }

}  // namespace game
