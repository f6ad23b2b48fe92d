// Stand-in for the HUD controller until the in-game canvases are merged: only
// the pause the keyboard fallback and the gamepad reach, and the pause flag the
// hit-stop reads.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Time.h"

namespace game {

class CanvasHelper : public engine::Component {
 public:
  /// The game is paused through the pause menu.
  bool pauseToggle = false;
  /// Freezes scaled time; the real one also swaps the pause and HUD canvases.
  void Pause() {
    pauseToggle = true;
    engine::Time::timeScale = 0.f;
  }
};

}  // namespace game
