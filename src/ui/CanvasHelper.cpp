/*
 * Switches between the play and pause canvases together with the time scale, and runs the
 * coroutines that fade the loading overlay out at level start and back in before leaving. Start
 * keeps the handle of the opening fade because FadeOut has to stop it first: both coroutines write
 * the same alphas each frame.
 */
#include "ui/CanvasHelper.h"

#include "platform/core/Time.h"
#include "platform/reflect/Field.h"

namespace game {

void CanvasHelper::Bind() {
  engine::RegisterType<CanvasHelper, engine::Component>("CanvasHelper")
      .Field("playCanvas", &CanvasHelper::playCanvas)
      .Field("pauseCanvas", &CanvasHelper::pauseCanvas)
      .Field("optionsCanvas", &CanvasHelper::optionsCanvas)
      .Field("abilityCanvas", &CanvasHelper::abilityCanvas)
      .Field("loadImage", &CanvasHelper::loadImage)
      .Field("loadGraphic", &CanvasHelper::loadGraphic)
      .Field("loadGraphicgo", &CanvasHelper::loadGraphicgo)
      .Field("pauseToggle", &CanvasHelper::pauseToggle)
      .Field("optionsToggle", &CanvasHelper::optionsToggle)
      .Method("TogglePause", &CanvasHelper::TogglePause)
      .Method("Pause", &CanvasHelper::Pause)
      .Method("Resume", &CanvasHelper::Resume)
      .Method("ToggleOptions", &CanvasHelper::ToggleOptions)
      .Method("FadeOut", &CanvasHelper::FadeOut);
}

void CanvasHelper::Start() { fadeIn_ = StartCoroutine(LevelFadeIn()); }

void CanvasHelper::TogglePause() {
  // The state is read before the flip, so a toggle that was off leads to Pause.
  const bool wasPaused = pauseToggle;
  pauseToggle = !pauseToggle;
  if (wasPaused)
    Resume();
  else
    Pause();
}

void CanvasHelper::Pause() {
  if (pauseCanvas) pauseCanvas->SetActive(true);
  if (playCanvas) playCanvas->SetActive(false);
  engine::Time::timeScale = 0.f;
}

void CanvasHelper::Resume() {
  if (pauseCanvas) pauseCanvas->SetActive(false);
  if (playCanvas) playCanvas->SetActive(true);
  engine::Time::timeScale = 1.f;
}

void CanvasHelper::FadeOut() {
  // A scene left before its opening fade ended: the fade-in would otherwise lift
  // the overlay again mid-load and show the old scene for a moment.
  StopCoroutine(fadeIn_);
  StartCoroutine(LevelFadeOut());
}

// The colours arrive by value, so only the copies get the new alpha and the callers' tints stay
// unchanged from frame to frame.
void CanvasHelper::SetOverlayAlpha(engine::Color overlay, engine::Color picture, float t) {
  overlay.a = t;
  picture.a = t;
  if (loadGraphicgo)
    if (auto* own = loadGraphicgo->GetComponent<engine::RawImage>()) own->color = overlay;
  if (loadImage) loadImage->color = overlay;
  if (loadGraphic) loadGraphic->color = picture;
}

// Alpha falls by 0.5 per second of game time, so the overlay clears in about two seconds. The
// colours are read once at the start, which keeps the authored tint and replaces only the alpha.
engine::Routine CanvasHelper::LevelFadeIn() {
  if (loadImage) loadImage->gameObject()->SetActive(true);
  if (loadGraphicgo) loadGraphicgo->SetActive(true);
  engine::Color overlay = loadImage ? loadImage->color : engine::Color::black();
  engine::Color picture = loadGraphic ? loadGraphic->color : engine::Color::white();
  overlay.a = picture.a = 1.f;
  float t = 1.f;
  do {
    t -= 0.5f * engine::Time::deltaTime;
    SetOverlayAlpha(overlay, picture, t);
    co_await engine::NextFrame();
  } while (t > 0.f);
  // Once clear, the overlay objects are switched off; LevelFadeOut therefore has to activate
  // loadGraphicgo again before raising its alpha.
  if (loadGraphicgo) loadGraphicgo->SetActive(false);
  if (loadImage) loadImage->gameObject()->SetActive(false);
}

// Runs at twice the speed of the opening fade, reaching full alpha after about one second of game
// time. The loop body comes before the test, so the alpha is written at least once even if one
// long frame covers the whole fade.
engine::Routine CanvasHelper::LevelFadeOut() {
  if (loadGraphicgo) loadGraphicgo->SetActive(true);
  engine::Color overlay = loadImage ? loadImage->color : engine::Color::black();
  engine::Color picture = loadGraphic ? loadGraphic->color : engine::Color::white();
  overlay.a = picture.a = 0.f;
  float t = 0.f;
  do {
    t += engine::Time::deltaTime;
    SetOverlayAlpha(overlay, picture, t);
    co_await engine::NextFrame();
  } while (t < 1.f);
  if (loadGraphicgo) loadGraphicgo->SetActive(true);
}

}  // namespace game
