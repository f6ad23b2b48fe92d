// Enemy movers; navigation is added with the enemy movement.
#pragma once

#include "core/EntityMovement.h"

namespace game {

class AIBasicMovement : public EntityMovement {};

/// The ranged enemy that keeps its distance.
class AIFleeMovement : public AIBasicMovement {};

}  // namespace game

// Types held by reference, completed here so that copies of this component
// compile wherever it is used.
#include "core/EntityStats.h"
