/*
 * Passes button presses to the player's EntityActionManager as slot numbers. The plain button acts
 * on press, the hold activator also reports the release, and the Alt button waits to see how long
 * it is held. holdDown links press and release: the Alt coroutine polls it each frame.
 */
#include "player/PlayerActionButton.h"

#include "core/EntityActionManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/reflect/Field.h"

namespace game {

// An authored manager is kept. Otherwise the first object tagged "Player" supplies it, and if none
// is found presses do nothing.
void PlayerActionButton::Start() {
  if (entityActionManager) return;
  for (engine::GameObject* player : engine::Scene::FindGameObjectsWithTag("Player")) {
    entityActionManager = player->GetComponent<EntityActionManager>();
    return;
  }
}

void PlayerActionButton::Use(int slot) {
  if (entityActionManager) entityActionManager->ChooseAction(slot);
}

void PlayerActionButton::DoOnHoldDown() {
  holdDown = true;
  Use(normalAction);
}

void PlayerActionButton::DoOnRelease() { holdDown = false; }

// Releases the same slot that the press chose, so normalAction must not change while the button is
// held.
void PlayerActionButtonHoldActivator::DoOnRelease() {
  holdDown = false;
  if (entityActionManager) entityActionManager->ReleaseAction(normalAction);
}

void PlayerActionButtonAlt::DoOnHoldDown() {
  holdDown = true;
  StartCoroutine(ChooseAttack());
}

// Fires altAction as soon as the hold passes the threshold, without waiting for the release. With
// a threshold of 0.5, a release noticed at 0.2 uses normalAction, while a button still held at
// 0.51 uses altAction and the later release adds nothing.
engine::Routine PlayerActionButtonAlt::ChooseAttack() {
  float progress = 0.f;
  while (holdDown) {
    progress += engine::Time::deltaTime;
    if (progress > altThreshhold) {
      Use(altAction);
      co_return;
    }
    co_await engine::NextFrame();
  }
  if (progress < altThreshhold) Use(normalAction);
  co_await engine::NextFrame();
}

void PlayerActionButton::Bind() {
  engine::RegisterType<PlayerActionButton, engine::Component>("PlayerActionButton")
      .Field("entityActionManager", &PlayerActionButton::entityActionManager)
      .Field("holdDown", &PlayerActionButton::holdDown)
      .Field("normalAction", &PlayerActionButton::normalAction)  // slot index >= 0
      .Method("DoOnHoldDown", &PlayerActionButton::DoOnHoldDown)
      .Method("DoOnRelease", &PlayerActionButton::DoOnRelease);
}

// DoOnHoldDown is entered under the base's name but bound to the timed version.
void PlayerActionButtonAlt::Bind() {
  engine::RegisterType<PlayerActionButtonAlt, PlayerActionButton>("PlayerActionButtonAlt")
      .Field("altThreshhold", &PlayerActionButtonAlt::altThreshhold)  // seconds >= 0 of holding
      .Field("altAction", &PlayerActionButtonAlt::altAction)          // slot index >= 0
      .Method("DoOnHoldDown", &PlayerActionButtonAlt::DoOnHoldDown)
      .Method("DoOnRelease", &PlayerActionButtonAlt::DoOnRelease);
}

void PlayerActionButtonHoldActivator::Bind() {
  engine::RegisterType<PlayerActionButtonHoldActivator, PlayerActionButton>("PlayerActionButtonHoldActivator")
      .Method("DoOnHoldDown", &PlayerActionButtonHoldActivator::DoOnHoldDown)
      .Method("DoOnRelease", &PlayerActionButtonHoldActivator::DoOnRelease);
}

}  // namespace game
