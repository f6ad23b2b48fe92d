// Registers the player's component types.
#pragma once

namespace game {
void RegisterPlayerTypes();
}
