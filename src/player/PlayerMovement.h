// The player's mover; input handling is added with the player controls.
#pragma once

#include "core/EntityMovement.h"

namespace game {

class PlayerMovement : public EntityMovement {};

}  // namespace game

// Types held by reference, completed here so that copies of this component
// compile wherever it is used.
#include "core/EntityStats.h"
