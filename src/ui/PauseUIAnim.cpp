/*
 * Plays the pause menu's entrance each time the component is enabled. OnEnable puts the buttons at
 * the centre and the images at alpha 0, then starts a coroutine that advances both by one step per
 * frame. Progress lives in animSpeded, which must be back at 0 before the coroutine starts.
 */
#include "ui/PauseUIAnim.h"

#include <algorithm>

#include "platform/reflect/Field.h"

namespace game {

namespace {
// One step of the entrance per frame, whatever the frame's length.
constexpr float kStep = 0.02f;

// Covers a fraction of the distance still left, so 1 lands exactly on the target.
void MoveToward(engine::RectTransform* button, engine::Vector2 target, float fraction) {
  if (!button) return;
  engine::Vector2 at = button->anchoredPosition();
  button->SetAnchoredPosition(at + (target - at) * fraction);
}
}  // namespace

void PauseUIAnim::Bind() {
  engine::RegisterType<PauseUIAnim, engine::Component>("PauseUIAnim")
      .Field("resumeButton", &PauseUIAnim::resumeButton)
      .Field("abiltiesButton", &PauseUIAnim::abiltiesButton)
      .Field("homeButton", &PauseUIAnim::homeButton)
      .Field("optionsButton", &PauseUIAnim::optionsButton)
      .Field("imagesToFade", &PauseUIAnim::imagesToFade)
      .Field("animSpeded", &PauseUIAnim::animSpeded)
      .Field("animSpeedMultiplier", &PauseUIAnim::animSpeedMultiplier)  // progress per step, x 0.02
      .Field("animDuration", &PauseUIAnim::animDuration)                // steps x 0.02; 2 = 100 frames
      .Field("colSpeedMultiplier", &PauseUIAnim::colSpeedMultiplier);   // alpha gained per step, x progress
}

void PauseUIAnim::OnEnable() {
  for (engine::RectTransform* button :
       {resumeButton.get(), abiltiesButton.get(), homeButton.get(), optionsButton.get()})
    if (button) button->SetAnchoredPosition({0.f, 0.f});
  for (auto& image : imagesToFade)
    if (image) image->SetAlpha(0.f);
  animSpeded = 0.f;
  StartCoroutine(startAnim());
}

engine::Routine PauseUIAnim::startAnim() {
  float time = 0.f;
  while (time < animDuration) {
    time += kStep;
    // With the defaults progress grows by 0.02 a frame: the first step moves a button 2% of the
    // way, (3, 2) of (150, 100), and the fraction reaches 1 after about 50 of the 100 frames.
    animSpeded += animSpeedMultiplier * kStep;
    const float fraction = std::clamp(animSpeded, 0.f, 1.f);
    MoveToward(resumeButton.get(), {150.f, 100.f}, fraction);
    MoveToward(abiltiesButton.get(), {-150.f, 100.f}, fraction);
    MoveToward(homeButton.get(), {150.f, -100.f}, fraction);
    MoveToward(optionsButton.get(), {-150.f, -100.f}, fraction);
    // The alpha gain uses the unclamped progress and so keeps growing: 0.002 on the first frame,
    // 0.004 on the second.
    for (auto& image : imagesToFade)
      if (image) image->SetAlpha(image->color.a + animSpeded * colSpeedMultiplier);
    co_await engine::NextFrame();
  }
}

}  // namespace game
