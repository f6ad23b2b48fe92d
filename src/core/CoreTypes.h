// Registers the core game types and the methods data can call by name.
#pragma once

namespace game {
void RegisterCoreTypes();
}
