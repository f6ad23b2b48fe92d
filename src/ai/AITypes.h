// Registers the enemy component types.
#pragma once

namespace game {
void RegisterAITypes();
}
