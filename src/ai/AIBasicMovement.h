// Enemy movers; navigation is added with the enemy movement.
#pragma once

#include "core/EntityMovement.h"

namespace game {

class AIBasicMovement : public EntityMovement {};

/// The ranged enemy that keeps its distance.
class AIFleeMovement : public AIBasicMovement {};

}  // namespace game
