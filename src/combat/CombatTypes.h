// Registers the attack delivery types and the methods animation events call by name.
#pragma once

namespace game {
void RegisterCombatTypes();
}
