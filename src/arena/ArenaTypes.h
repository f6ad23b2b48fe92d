// Registers the arena component types.
#pragma once

namespace game {
void RegisterArenaTypes();
}
