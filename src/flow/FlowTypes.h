// Declares the level flow's components for scenes and prefabs.
#pragma once

namespace game {

void RegisterFlowTypes();

}  // namespace game
