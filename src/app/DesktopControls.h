// On a desktop the player fights with the keyboard and mouse; phones (and the
// autoplay bot) use the on-screen joystick and buttons. The fighter's authored
// flag picks the mode, so the game's entry point sets it for the platform it runs
// on, and on a desktop it follows the last input: a finger on the screen brings the
// on-screen controls, a key, the mouse or a pad puts them away again.
#pragma once

#include <optional>
#include <vector>

#include "platform/input/Input.h"

namespace engine {
class Scene;
}  // namespace engine

namespace game {

/// Puts every player mover of `scene` into its keyboard-and-mouse mode, or out of it.
void UseKeyboardControls(engine::Scene& scene, bool keyboard = true);

/// The mode a frame's input asks for: keyboard after a key, mouse button, wheel or pad input,
/// touch after a finger went down; none when the frame brought neither.
std::optional<bool> KeyboardModeAfter(const std::vector<engine::InputEvent>& events);

}  // namespace game
