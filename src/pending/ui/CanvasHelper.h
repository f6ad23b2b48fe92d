// Stand-in for the HUD controller until the in-game canvases are merged: only
// the pause the keyboard fallback and the gamepad reach.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Time.h"

namespace game {

class CanvasHelper : public engine::Component {
 public:
  /// Freezes scaled time; the real one also swaps the pause and HUD canvases.
  void Pause() { engine::Time::timeScale = 0.f; }
};

}  // namespace game
