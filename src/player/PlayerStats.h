// The player's stats; bars and the death channel are added with the player's reactions.
#pragma once

#include "core/EntityStats.h"

namespace game {

class PlayerStats : public EntityStats {};

}  // namespace game
