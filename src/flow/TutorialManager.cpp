/*
 * Walks the player through six stages, one help text at a time. Update waits out a minimum time,
 * then takes a touch or Escape as the signal to call Advance, which hides the current text, shows
 * the next and moves tutorialStage on. In the settings stage a second timer runs, and at its end
 * the LevelManager is asked for the menu. timer2 and ready pace the input, while timer belongs to
 * the last stage alone.
 */
#include "flow/TutorialManager.h"

#include "flow/LevelManager.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/reflect/Field.h"

namespace game {

void TutorialManager::Bind() {
  engine::RegisterEnum<tutorialStages>(
      {{"joystick", 0}, {"actions", 1}, {"dodge", 2}, {"block", 3}, {"parry", 4}, {"settings", 5}});
  engine::RegisterType<TutorialManager, engine::Component>("TutorialManager")
      .Field("actionButtons", &TutorialManager::actionButtons)
      .Field("joystickText", &TutorialManager::joystickText)
      .Field("attackText", &TutorialManager::attackText)
      .Field("dodgeText", &TutorialManager::dodgeText)
      .Field("blockText", &TutorialManager::blockText)
      .Field("parryText", &TutorialManager::parryText)
      .Field("settingsText", &TutorialManager::settingsText)
      .Field("levelManager", &TutorialManager::levelManager)
      .Field("timer", &TutorialManager::timer)
      .Field("timer2", &TutorialManager::timer2)
      .Field("ready", &TutorialManager::ready)
      .Field("tutorialStage", &TutorialManager::tutorialStage);
}

namespace {
void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

void TutorialManager::Start() {
  if (!levelManager) levelManager = engine::Scene::FindObjectOfType<LevelManager>();
  if (!levelManager) engine::LogWarning("TutorialManager: the scene has no LevelManager; the tutorial will not end");
  Show(joystickText.get(), true);
}

void TutorialManager::Update() {
  if (!ready) {
    timer2 += engine::Time::deltaTime;
    if (timer2 > kMinimumShown) {
      timer2 = 0.f;
      ready = true;
    }
  } else if (engine::Input::touchCount() > 0 || engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
    Advance();
    // touchCount stays above 0 while a finger is held down; without this the stages would run past
    // at one per frame.
    ready = false;
  }
  // Tested after Advance, so the frame that enters settings already counts towards its time.
  if (tutorialStage == tutorialStages::settings) {
    timer += engine::Time::deltaTime;
    if (timer > kLastStageTime) {
      // Starting again from 0 repeats the request if the scene is still here after another
      // kLastStageTime; LevelManager ignores it while a load is running.
      timer = 0.f;
      if (levelManager) levelManager->ToMenu();
    }
  }
}

void TutorialManager::Advance() {
  switch (tutorialStage) {
    case tutorialStages::joystick:
      Show(joystickText.get(), false);
      Show(actionButtons.get(), true);
      Show(attackText.get(), true);
      tutorialStage = tutorialStages::actions;
      break;
    case tutorialStages::actions:
      Show(attackText.get(), false);
      Show(dodgeText.get(), true);
      tutorialStage = tutorialStages::dodge;
      break;
    case tutorialStages::dodge:
      Show(dodgeText.get(), false);
      Show(blockText.get(), true);
      tutorialStage = tutorialStages::block;
      break;
    case tutorialStages::block:
      Show(blockText.get(), false);
      Show(parryText.get(), true);
      tutorialStage = tutorialStages::parry;
      break;
    case tutorialStages::parry:
      Show(parryText.get(), false);
      Show(settingsText.get(), true);
      tutorialStage = tutorialStages::settings;
      break;
    case tutorialStages::settings:
      // The stage does not change, so a touch here only hides the text, and the timer in Update
      // runs on.
      Show(settingsText.get(), false);
      break;
  }
}

}  // namespace game
