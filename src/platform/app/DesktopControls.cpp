/*
 * Turns on keyboard input for the movers found, but only when the given scene is the active one.
 */
#include "platform/app/DesktopControls.h"

#include "platform/core/Scene.h"
#include "player/PlayerMovement.h"

namespace engine {

void UseKeyboardControls(Scene& scene) {
  if (Scene::Active() != &scene) return;
  for (game::PlayerMovement* mover : Scene::FindObjectsOfType<game::PlayerMovement>(true)) mover->isKeyboard = true;
}

}  // namespace engine
