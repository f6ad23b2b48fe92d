// The player's mover; input handling is added with the player controls.
#pragma once

#include "core/EntityMovement.h"

namespace game {

class PlayerMovement : public EntityMovement {};

}  // namespace game
