// Input: keyboard, mouse, touch and gamepad, read by game code once per frame.
//
// Every source, real or simulated, goes through one path: a back end (the SDL
// window's event pump, a test, the autoplay bot) submits InputEvents; the
// InputSystem applies the queued events at the start of each frame, in order,
// and the getters below then describe that frame. Positions are in window
// units with the origin at the bottom-left corner and y pointing up.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"

namespace engine {

class Engine;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};
  /// Movement since the previous frame.
  Vector2 deltaPosition{0, 0};
  TouchPhase phase = TouchPhase::Began;
};

struct InputEvent {
  enum class Kind {
    KeyDown,
    KeyUp,
    MouseDown,
    MouseUp,
    MouseMove,
    MouseWheel,
    TouchDown,
    TouchMove,
    TouchUp,
    GamepadDown,
    GamepadUp,
    GamepadAxis,
    GamepadConnected,
    Text,
    ReleaseAll  ///< the window lost focus: everything held is let go
  };
  Kind kind = Kind::KeyDown;
  KeyCode key = KeyCode::None;
  MouseButton mouseButton = MouseButton::Left;
  GamepadButton gamepadButton = GamepadButton::South;
  GamepadAxis gamepadAxis = GamepadAxis::LeftX;
  int fingerId = 0;
  /// Pointer position (mouse, touch), wheel delta, or the axis value in x.
  Vector2 position{0, 0};
  std::string text;
};

class Input {
 public:
  // --- keyboard ---
  /// Held now.
  static bool GetKey(KeyCode key);
  /// Went down during this frame.
  static bool GetKeyDown(KeyCode key);
  /// Went up during this frame.
  static bool GetKeyUp(KeyCode key);
  /// Text typed during this frame (UTF-8).
  static const std::string& inputString();

  // --- mouse ---
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mousePosition();
  /// Wheel movement during this frame; y positive away from the user.
  static Vector2 mouseScrollDelta();

  // --- axes ---
  /// "Horizontal" or "Vertical": -1, 0 or 1 from WASD and the arrow keys (or the
  /// d-pad); with no key held, the left stick's value in -1..1 past a dead zone.
  /// Unknown names read 0.
  static float GetAxisRaw(const std::string& axisName);

  // --- touch ---
  /// Fingers on the screen this frame, including those lifted during it.
  static int touchCount();
  /// Touch `index` (0 .. touchCount-1) in the order the fingers went down.
  static Touch GetTouch(int index);

  // --- gamepad ---
  static bool GetGamepadButton(GamepadButton button);
  static bool GetGamepadButtonDown(GamepadButton button);
  static bool GetGamepadButtonUp(GamepadButton button);
  static float GetGamepadAxis(GamepadAxis axis);
  static bool gamepadConnected();

  /// Events applied at the start of this frame, in order (pointer routing reads them).
  static const std::vector<InputEvent>& frameEvents();

  // --- sources: queued, applied at the start of the next frame ---
  static void Submit(const InputEvent& event);
  static void PressKey(KeyCode key);
  static void ReleaseKey(KeyCode key);
  static void MoveMouse(Vector2 position);
  static void PressMouseButton(MouseButton button);
  static void ReleaseMouseButton(MouseButton button);
  static void ScrollMouse(Vector2 delta);
  static void TouchDown(int fingerId, Vector2 position);
  static void TouchMove(int fingerId, Vector2 position);
  static void TouchUp(int fingerId, Vector2 position);
  static void SetGamepadButton(GamepadButton button, bool down);
  static void SetGamepadAxis(GamepadAxis axis, float value);
  static void TypeText(const std::string& utf8);
  /// Lets go of every key, button and touch (focus lost).
  static void ReleaseAll();
};

/// Owns the input state of one Engine and applies queued events at the start of
/// each frame (PollInput phase, order kApplyOrder: window event pumps run before it).
class InputSystem {
 public:
  static constexpr int kApplyOrder = 50;
  explicit InputSystem(Engine& engine);
  ~InputSystem();
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  /// The live input system, or null.
  static InputSystem* Get();
  /// Applies everything submitted since the last frame (called by the engine).
  void ApplyQueued();
  /// Drops what was submitted since the last frame (a replay puts its own events in their place).
  void DiscardQueued();

  struct State;
  /// The opaque state the Input getters read.
  State* state() const { return state_; }

 private:
  Engine& engine_;
  int systemId_ = 0;
  InputSystem* previous_ = nullptr;
  State* state_ = nullptr;
};

void RegisterInputTypes();

}  // namespace engine
