// Fighters from the combat fixture with input, an on-screen joystick, a HUD
// controller and a game state already in play.
#pragma once

#include "combat/CombatFixture.h"
#include "core/GameStateManager.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerMovement.h"
#include "ui/CanvasHelper.h"

namespace player_test {

// Builds the scene every player test starts from: a 1280x720 screen, a game state set to Play, a
// HUD object and one joystick at the centre of a canvas. Push and ReleaseStick turn directions
// into pointer events on that joystick, and Mover fetches the movement component of a spawned
// fighter.
class PlayerTest : public combat_test::CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    state = scene->CreateGameObject("GameState")->AddComponent<game::GameStateManager>();
    state->gameState = game::GameStateManager::GameState::Play;
    canvasHelper = scene->CreateGameObject("HUD")->AddComponent<game::CanvasHelper>();
    auto* canvas = scene->CreateGameObject("Canvas")->AddComponent<engine::Canvas>();
    engine::GameObject* stickObject = engine::GameObject::Create("Joystick", canvas->transform());
    auto* rt = stickObject->AddComponent<engine::RectTransform>();
    // Equal anchors at 0.5 and a zero offset centre the stick on the screen, which the fixed
    // centre point in Push relies on.
    rt->anchorMin = rt->anchorMax = engine::Vector2(0.5f);
    rt->sizeDelta = engine::Vector2(200, 200);
    rt->SetAnchoredPosition(engine::Vector2(0));
    stick = stickObject->AddComponent<engine::Joystick>();
  }
  void TearDown() override {
    // Instance is static and would carry over into the next test, so it is cleared before the
    // scene goes.
    game::GameStateManager::Instance = nullptr;
    CombatTest::TearDown();
  }

  /// Holds the stick at `dir` (x right, y up, each -1..1) of its radius.
  void Push(engine::Vector2 dir) {
    engine::PointerEventData e;
    e.pointerId = 1;
    // Half of the 200 wide stick is its radius: a push of (0.5, 0) lands at (690, 360).
    e.position = engine::Vector2(640, 360) + dir * 100.f;
    // Releasing first makes a repeated Push a new press of pointer 1.
    stick->OnPointerUp(e);
    stick->OnPointerDown(e);
  }
  void ReleaseStick() {
    engine::PointerEventData e;
    e.pointerId = 1;
    stick->OnPointerUp(e);
  }
  game::PlayerMovement* Mover(const combat_test::Fighter& f) { return f.root->GetComponent<game::PlayerMovement>(); }

  engine::InputSystem input{engine};
  game::GameStateManager* state = nullptr;
  game::CanvasHelper* canvasHelper = nullptr;
  engine::Joystick* stick = nullptr;
};

}  // namespace player_test
