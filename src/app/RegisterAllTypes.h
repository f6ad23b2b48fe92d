// One place that registers every engine and game type data files may name. The
// game and the asset lint test both call it, so a type that ships in assets/ is
// known to both; each library adds its registration call here as it arrives.
#pragma once

namespace game {

/// Registers every type, enum and asset reader; safe to call more than once.
void RegisterAllTypes();

}  // namespace game
