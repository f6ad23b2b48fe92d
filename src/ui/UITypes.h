// Declares the game's HUD and widget behaviours for scenes and prefabs.
#pragma once

namespace game {

void RegisterUITypes();

}  // namespace game
