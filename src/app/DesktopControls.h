// On a desktop the player fights with the keyboard and mouse; phones (and the
// autoplay bot) use the on-screen joystick and buttons. The fighter's authored
// flag picks the mode, so the game's entry point sets it for the platform it runs on.
#pragma once

namespace engine {
class Scene;
}  // namespace engine

namespace game {

/// Puts every player mover of `scene` into its keyboard-and-mouse mode.
void UseKeyboardControls(engine::Scene& scene);

}  // namespace game
