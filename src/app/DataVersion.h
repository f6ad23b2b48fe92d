// The version of the data assets this build ships: a hash of every file under
// assets/, taken at build time. A replay recorded with other data would play
// another game, so it is refused.
#pragma once

#include <cstdint>

namespace game {

uint64_t DataVersion();

}  // namespace game
