#include "app/DesktopControls.h"

#include "platform/core/Scene.h"
#include "player/PlayerMovement.h"

namespace game {

void UseKeyboardControls(engine::Scene& scene, bool keyboard) {
  using engine::Scene;
  if (Scene::Active() != &scene) return;
  for (PlayerMovement* mover : Scene::FindObjectsOfType<PlayerMovement>(true)) mover->isKeyboard = keyboard;
}

std::optional<bool> KeyboardModeAfter(const std::vector<engine::InputEvent>& events) {
  using K = engine::InputEvent::Kind;
  std::optional<bool> mode;
  // The last input of the frame wins. A pointer that merely moves (the window opening
  // under it, a nudged desk) is no choice of controls.
  for (const engine::InputEvent& e : events) switch (e.kind) {
      case K::TouchDown:
        mode = false;
        break;
      case K::KeyDown:
      case K::MouseDown:
      case K::MouseWheel:
      case K::GamepadDown:
        mode = true;
        break;
      default:
        break;
    }
  return mode;
}

}  // namespace game
