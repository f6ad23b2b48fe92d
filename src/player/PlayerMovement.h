// PlayerMovement: the player's mover. Each physics step it walks and turns the
// player from the on-screen joystick, or in the keyboard fallback from the keys,
// mouse and a gamepad, which also fire the ability slots and pause.
#pragma once

#include "core/EntityActionManager.h"
#include "core/EntityMovement.h"
#include "core/FighterHooks.h"
#include "platform/core/Math.h"
#include "platform/ui/Joystick.h"

namespace game {

class CanvasHelper;

class PlayerMovement : public EntityMovement, public PlayerMover {
 public:
  static void Bind();

  engine::Ptr<engine::Joystick> playerJoystick;
  /// Squared stick length above which the player turns.
  float threshHold = 0.001f;
  bool isKeyboard = false;
  float horizontal = 0.f;
  float vertical = 0.f;
  engine::Ptr<EntityActionManager> eac;
  engine::Ptr<CanvasHelper> ch;
  /// Attack lock: a keyboard or mouse attack stops keyboard walking for a while.
  bool le = false;
  float letimer = 0.f;

  /// How long the attack lock holds, in seconds.
  static constexpr float kAttackLockTime = 0.8f;
  /// How much faster the player runs than its data says.
  static constexpr float kExtraSpeed = 3.0f;

  void DoOnStart() override;
  void MoveEntity() override;
  void RotateEntity() override;
  void FixedUpdate() override;

 private:
  /// The stick's direction, zero when no joystick is known.
  engine::Vector2 StickDirection() const;
  void ReadKeyboardCommands();
  /// Keyboard walking on the last axes read; nothing during the attack lock.
  void KeyboardWalk();
  void AttackLock();
  void ReadAxes();
  /// Turns the player to look along `dir` on the ground; zero looks along the world's forward.
  void Face(const engine::Vector3& dir);
  void SetMovementAmount(float amount);
};

}  // namespace game
