// Registers the service types.
#pragma once

namespace game {
void RegisterServiceTypes();
}
