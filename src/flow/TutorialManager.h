// TutorialManager: shows the tutorial's instructions one at a time. Each stays up at least
// 6 s; then the next touch or Escape moves on. The last one returns to the menu by itself.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class LevelManager;

class TutorialManager : public engine::Component {
 public:
  enum class tutorialStages { joystick = 0, actions = 1, dodge = 2, block = 3, parry = 4, settings = 5 };

  static constexpr float kMinimumShown = 6.f;   // s an instruction stays before it may be dismissed
  static constexpr float kLastStageTime = 7.f;  // s from the last stage's start to the menu

  engine::Ptr<engine::GameObject> actionButtons;
  engine::Ptr<engine::GameObject> joystickText, attackText, dodgeText, blockText, parryText, settingsText;
  engine::Ptr<LevelManager> levelManager;
  float timer = 0.f;
  float timer2 = 0.f;
  bool ready = false;
  tutorialStages tutorialStage = tutorialStages::joystick;

  static void Bind();
  void Start() override;
  void Update() override;

 private:
  void Advance();
};

}  // namespace game
