// Registers the air-state components and hooks by name.
#pragma once

namespace game {
void RegisterAirTypes();
}
