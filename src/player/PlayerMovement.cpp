/*
 * Drives the player through the states in entityMovementState, one fixed step at a time.
 * FixedUpdate freezes the body outside play, reads the commands in keyboard mode, runs down the
 * attack lock, calls StateCheck and then walks or turns as the state asks. Stick and keys take
 * separate routes: MoveEntity and RotateEntity return at once in keyboard mode, where KeyboardWalk
 * uses the axes last stored by ReadAxes.
 */
#include "player/PlayerMovement.h"

#include "core/EntityActionManager.h"
#include "core/EntityStats.h"
#include "core/GameStateManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Field.h"
#include "platform/ui/Joystick.h"
#include "player/HudHooks.h"

namespace game {

using engine::Input;
using engine::KeyCode;
using engine::Vector2;
using engine::Vector3;

namespace {
// Null when no scene is active or it holds no joystick, so callers test the result.
engine::Joystick* FindJoystick() {
  engine::Scene* scene = engine::Scene::Active();
  // Hidden too: in keyboard mode the on-screen controls are put away, not gone.
  return scene ? scene->FindObjectOfType<engine::Joystick>(true) : nullptr;
}
// The squared length saves a square root. threshHold is squared too: 0.001 stands for a stick
// length of about 0.032.
float SqrLength(Vector2 v) { return v.x * v.x + v.y * v.y; }
}  // namespace

void PlayerMovement::DoOnStart() {
  EntityMovement::DoOnStart();
  eac = GetComponent<EntityActionManager>();
  // Looks for whatever implements PauseControl and keeps it as an object; ReadKeyboardCommands
  // casts it back before pausing.
  if (engine::Scene* scene = engine::Scene::Active())
    ch = engine::PtrByType<CanvasHelper>(dynamic_cast<engine::Object*>(scene->FindObjectOfType<PauseControl>()));
  es = GetComponent<EntityStats>();
  if (!playerJoystick) playerJoystick = FindJoystick();
  // Added to the value already there, so each further call of DoOnStart would add another 3.
  moveSpeed += kExtraSpeed;
}

Vector2 PlayerMovement::StickDirection() const { return playerJoystick ? playerJoystick->Direction() : Vector2(0); }

void PlayerMovement::Face(const Vector3& dir) {
  // Height is dropped so the player does not tilt. A zero vector has no direction to look along,
  // hence the separate identity case.
  const Vector3 flat(dir.x, 0.f, dir.z);
  transform()->SetRotation(engine::math::SqrMagnitude(flat) > 0.f ? engine::math::LookRotation(flat)
                                                                  : engine::math::identity);
}

void PlayerMovement::SetMovementAmount(float amount) {
  if (entityBase) entityBase->SetMovementAmount(amount);
}

void PlayerMovement::ReadAxes() {
  horizontal = Input::GetAxisRaw("Horizontal");
  vertical = Input::GetAxisRaw("Vertical");
}

// Stops the body at once, or it would slide on with its last walking velocity. letimer is not
// reset, so an attack during a running lock does not extend it: a press 0.5 s in still leaves
// about 0.3 s.
void PlayerMovement::AttackLock() {
  le = true;
  if (rb) {
    rb->SetVelocity(Vector3(0));
    rb->SetAngularVelocity(Vector3(0));
  }
}

void PlayerMovement::ReadKeyboardCommands() {
  using engine::GamepadButton;
  // A gamepad doubles the keys: face buttons are the four attacks, the left
  // shoulder is slot 4 and start pauses.
  auto pressed = [](KeyCode key, GamepadButton pad) {
    return Input::GetKeyDown(key) || Input::GetGamepadButtonDown(pad);
  };
  // The lock follows each of these attacks, whatever ChooseAction makes of the request.
  auto attack = [this](int slot) {
    if (eac) eac->ChooseAction(slot);
    AttackLock();
  };
  if (Input::GetMouseButtonDown(0) || Input::GetGamepadButtonDown(GamepadButton::West)) attack(0);
  if (Input::GetMouseButtonDown(1) || Input::GetGamepadButtonDown(GamepadButton::North)) attack(1);
  if (pressed(KeyCode::Q, GamepadButton::South)) attack(2);
  if (pressed(KeyCode::E, GamepadButton::East)) attack(3);
  // Slot 4 sets no attack lock, so keyboard walking goes on through it.
  if (pressed(KeyCode::LeftShift, GamepadButton::LeftShoulder) && eac) eac->ChooseAction(4);
  if (pressed(KeyCode::Escape, GamepadButton::Start) && ch)
    if (auto* pause = dynamic_cast<PauseControl*>(ch.object())) pause->Pause();
}

void PlayerMovement::FixedUpdate() {
  const bool playing = GameStateManager::IsPlaying();
  // There is no return here: the lock and the state below are still handled outside play.
  if (!playing) {
    SetBodyKinematic(true);
  } else if (!playerJoystick) {
    // Keyboard mode needs a joystick object as well, because this return comes before the keys are
    // read. One found now is used from the next step.
    playerJoystick = FindJoystick();
    return;
  }

  if (isKeyboard) ReadKeyboardCommands();

  if (le) {
    letimer += engine::Time::fixedDeltaTime;
    entityMovementState = MovementState::UnderEffect;
    // On the step that passes 0.8 s the state goes back to Idle at once, so the switch below can
    // already walk again.
    if (letimer > kAttackLockTime) {
      letimer = 0.f;
      le = false;
      entityMovementState = MovementState::Idle;
    }
  }

  StateCheck();

  const Vector2 stick = StickDirection();
  const float stickSqr = SqrLength(stick);
  switch (entityMovementState) {
    case MovementState::UnderEffect: {
      StateCheck();
      // While playing, the body stays with physics during an effect, so outside forces can still
      // move it.
      SetBodyKinematic(!playing);
      // Turning is allowed here, walking is not. The axes set a facing first; in stick mode
      // RotateEntity then overwrites it, so the stick has the last word.
      if (stickSqr > threshHold) {
        if (es && es->InGrab()) return;
        ReadAxes();
        const Vector3 facing(horizontal, 0.f, vertical);
        Face(facing);
        direction = engine::math::Normalized(facing);
        RotateEntity();
      }
      break;
    }
    case MovementState::Moving: {
      if (isKeyboard) {
        // Walks on the axes read in the previous step, then reads this step's.
        KeyboardWalk();
        ReadAxes();
        const Vector3 facing(horizontal, 0.f, vertical);
        Face(facing);
        direction = engine::math::Normalized(facing);
        // A normalised vector has length 1, so walking by keys gives 1 even on a diagonal. The
        // stick passes its squared length instead: pushed half way it gives 0.25.
        SetMovementAmount(engine::math::SqrMagnitude(direction));
      } else {
        MoveEntity();
        SetMovementAmount(stickSqr);
        if (stickSqr > threshHold) RotateEntity();
      }
      // Judged by the stick alone. In keyboard mode with the stick at rest the state drops to Idle
      // after this step, and the Idle case returns it to Moving while a key is held.
      if (stickSqr < 1e-10f) entityMovementState = MovementState::Idle;
      break;
    }
    case MovementState::Idle: {
      if (isKeyboard) {
        // Read before walking, unlike in the Moving case, so a first key press acts in the same
        // step. With the keys released, the zero axes stop the body.
        ReadAxes();
        KeyboardWalk();
        SetMovementAmount(engine::math::SqrMagnitude(engine::math::Normalized(Vector3(horizontal, 0.f, vertical))));
        if (horizontal != 0.f || vertical != 0.f) entityMovementState = MovementState::Moving;
      } else {
        // The stick only switches the state here; MoveEntity runs on the next step at the
        // earliest.
        if (stickSqr >= 1e-10f) {
          entityMovementState = MovementState::Moving;
          SetMovementAmount(stickSqr);
        }
        SetMovementAmount(stickSqr);
      }
      break;
    }
  }
}

// Under the lock the velocity is left alone, since AttackLock has already set it to zero. Raw axes
// of 1 and 1 give about 1.41 times moveSpeed.
void PlayerMovement::KeyboardWalk() {
  if (le || !rb) return;
  // As with the joystick, walking hands the body to physics: before the fight it was
  // made kinematic, and a kinematic body ignores the velocity it is given.
  if (horizontal != 0.f || vertical != 0.f) SetBodyKinematic(false);
  // The raw vector: a diagonal walks faster.
  rb->SetVelocity(moveSpeed * Vector3(horizontal, 0.f, vertical));
}

void PlayerMovement::MoveEntity() {
  if (!playerJoystick || !entityBase || !entityBase->GetIsInState("SimpleLocomotion") || isKeyboard ||
      entityMovementState == MovementState::UnderEffect)
    return;
  const Vector2 stick = playerJoystick->Direction();
  SetBodyKinematic(false);
  // Normalised, so a slight tilt already runs at full moveSpeed; how far the stick is pushed shows
  // only in the movement amount.
  if (rb) rb->SetVelocity(engine::math::Normalized(Vector3(stick.x, 0.f, stick.y)) * moveSpeed);
}

void PlayerMovement::RotateEntity() {
  if (!playerJoystick || isKeyboard) return;
  // During a grab the player keeps its facing, and direction stays as it was.
  if (es && es->InGrab()) return;
  const Vector2 stick = playerJoystick->Direction();
  const Vector3 facing(stick.x, 0.f, stick.y);
  Face(facing);
  direction = engine::math::Normalized(facing);
}

void PlayerMovement::Bind() {
  engine::RegisterType<PlayerMovement, EntityMovement>("PlayerMovement")
      .Field("playerJoystick", &PlayerMovement::playerJoystick)
      .Field("threshHold", &PlayerMovement::threshHold)  // squared stick length, 0..1
      .Field("isKeyboard", &PlayerMovement::isKeyboard)
      .Field("horizontal", &PlayerMovement::horizontal)
      .Field("vertical", &PlayerMovement::vertical)
      .Field("eac", &PlayerMovement::eac)
      .Field("ch", &PlayerMovement::ch)
      .Field("le", &PlayerMovement::le)
      .Field("letimer", &PlayerMovement::letimer);
}

}  // namespace game
