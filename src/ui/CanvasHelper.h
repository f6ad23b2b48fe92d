// CanvasHelper: switches the in-game canvases (HUD, pause, options, abilities),
// pauses and resumes through the time scale, and runs the loading overlay's
// fades that open and close every scene.
#pragma once

#include "core/FighterHooks.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/ui/Image.h"

namespace game {

class CanvasHelper : public engine::Component, public PauseControl {
 public:
  engine::Ptr<engine::GameObject> playCanvas;
  engine::Ptr<engine::GameObject> pauseCanvas;
  engine::Ptr<engine::GameObject> optionsCanvas;
  engine::Ptr<engine::GameObject> abilityCanvas;
  /// The overlay's dark backdrop; its object is what the fade-in switches off.
  engine::Ptr<engine::RawImage> loadImage;
  /// The loading picture drawn over the backdrop.
  engine::Ptr<engine::RawImage> loadGraphic;
  /// The overlay's root; carries a raw image of its own.
  engine::Ptr<engine::GameObject> loadGraphicgo;
  /// Set while paused through TogglePause; the hit-stop stays out of a pause.
  bool pauseToggle = false;
  bool optionsToggle = false;

  static void Bind();

  void Start() override;
  void TogglePause();
  void Pause() override;
  bool IsPaused() const override { return pauseToggle; }
  void Resume();
  /// Kept for the options button's wiring: the button's own responses show and hide the options
  /// canvas, so this call has nothing left to do.
  void ToggleOptions() {}
  void FadeOut();

 private:
  engine::Routine LevelFadeIn();
  engine::Routine LevelFadeOut();
  void SetOverlayAlpha(engine::Color overlay, engine::Color picture, float t);

  engine::Coroutine fadeIn_;
};

}  // namespace game
