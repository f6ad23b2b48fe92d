// The arena's props sound through the scene's sound manager, which picks a
// variant, sets the option's volume and pools the source.
#pragma once

#include <string>

#include "platform/core/Math.h"

namespace game {

/// Plays the sound manager's effect `method` (one taking a position) at `pos`.
/// False when the scene has no sound manager, so the caller can fall back.
bool PlaySceneSound(const std::string& method, const engine::Vector3& pos);

}  // namespace game
