// The HUD controller; the pause and HUD canvases are added with the in-game canvases.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Time.h"
#include "player/HudHooks.h"

namespace game {

class CanvasHelper : public engine::Component, public PauseControl {
 public:
  /// The game is paused through the pause menu (the hit-stop then leaves the time scale alone).
  bool pauseToggle = false;
  // PlayerMovement calls this on Escape or Start; it only freezes scaled time until the pause canvas exists.
  void Pause() override {
    pauseToggle = true;
    engine::Time::timeScale = 0.f;
  }
  bool IsPaused() const override { return pauseToggle; }
};

}  // namespace game
