// A fingerprint of where a run ended: every fighter's health, shield and
// position, the coins banked and the level reached. Two runs that end on the
// same hash ended in the same state, which is how a replay is checked.
#pragma once

#include <cstdint>

namespace game {

/// The hash of the active scene's state; taken while the scene still stands.
uint64_t StateHash();

}  // namespace game
