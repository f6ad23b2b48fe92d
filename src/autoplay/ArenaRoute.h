// Where the bot walks while no enemy is about: through the arena's rooms and
// along their connectors to the nearest combat room it has not yet entered, as
// a person would follow the open doorways.
#pragma once

#include <optional>

#include "platform/core/Math.h"

namespace game {

/// The ground point to walk toward from `me`, or none when every combat room of
/// the arena has been entered (or the scene has no rooms).
std::optional<engine::Vector3> NextArenaWaypoint(engine::Vector3 me);

}  // namespace game
