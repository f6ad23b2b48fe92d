// An enemy's stats; the death channel and interrupt are added with the enemy movement.
#pragma once

#include "core/EntityStats.h"

namespace game {

class AIStats : public EntityStats {};

}  // namespace game
