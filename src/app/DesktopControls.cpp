#include "app/DesktopControls.h"

#include "platform/core/Scene.h"
#include "player/PlayerMovement.h"

namespace game {

void UseKeyboardControls(engine::Scene& scene) {
  using engine::Scene;
  if (Scene::Active() != &scene) return;
  for (PlayerMovement* mover : Scene::FindObjectsOfType<PlayerMovement>(true)) mover->isKeyboard = true;
}

}  // namespace game
