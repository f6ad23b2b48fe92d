// What a trap needs from its authored template, checked once when it starts.
#pragma once

#include <string>

namespace engine {
class GameObject;
}

namespace game {

/// Logs one line for each missing part; returns whether the trap can hurt.
bool CheckTrapParts(const engine::GameObject& trap, const char* kind, bool hasDamageVolume, bool hasAbility);
/// The object's path from its root, to name it in a log line.
std::string ObjectPath(const engine::GameObject& go);

}  // namespace game
