// PauseUIAnim: the pause menu's entrance. Its four buttons slide out from the
// centre and its images fade in, counting frames rather than time so that the
// menu moves while the game stands at time scale 0.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace game {

class PauseUIAnim : public engine::Component {
 public:
  engine::Ptr<engine::RectTransform> resumeButton;
  engine::Ptr<engine::RectTransform> abiltiesButton;
  engine::Ptr<engine::RectTransform> homeButton;
  engine::Ptr<engine::RectTransform> optionsButton;
  std::vector<engine::Ptr<engine::Image>> imagesToFade;
  /// Progress of the entrance; the buttons stand on their targets from 1 on.
  float animSpeded = 0.f;
  float animSpeedMultiplier = 1.f;
  float animDuration = 2.f;
  float colSpeedMultiplier = 0.1f;

  static void Bind();

  void OnEnable() override;

 private:
  engine::Routine startAnim();
};

}  // namespace game
