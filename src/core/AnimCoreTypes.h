// Registers the fighter's movement and animation facade and the methods data can call by name.
#pragma once

namespace game {
void RegisterAnimCoreTypes();
}
