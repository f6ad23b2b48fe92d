#include "player/TouchControls.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/reflect/Field.h"
#include "player/PlayerMovement.h"

namespace game {

void TouchControls::Update() {
  // The player may be placed or pooled after the canvas wakes, so keep looking.
  if (!mover) mover = engine::Scene::FindObjectOfType<PlayerMovement>();
  const bool show = !mover || !mover->isKeyboard;
  for (const auto& control : controls)
    if (control && control->activeSelf() != show) control->SetActive(show);
}

void TouchControls::Bind() {
  engine::RegisterType<TouchControls, engine::Component>("TouchControls").Field("controls", &TouchControls::controls);
}

}  // namespace game
