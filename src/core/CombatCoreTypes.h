// Registers the fighter model's types: ability data, stats, slots and assembly.
#pragma once

namespace game {
void RegisterCombatCoreTypes();
}
