/*
 * Translates SDL events into the engine's InputEvents and queues them through Input::Submit.
 * ConfigureSdlInput sets SDL's hints and starts controller support; after that HandleSdlEvent
 * takes one event at a time, converts its codes and coordinates, and drops what the engine has no
 * name for. Mouse and finger positions both end up in Screen pixels with y pointing up, by
 * different routes, because SDL reports them in different units. The state kept here is the map of
 * open controllers, which the device added and removed events maintain.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <map>
#include <string>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"

namespace engine {

namespace {

// The range checks rely on letters, digits 1 to 9 and F1 to F12 being consecutive in both enums,
// so KeyCode must keep those runs in order. Unmapped keys give None, which the caller drops.
KeyCode FromScancode(SDL_Scancode sc) {
  // Physical positions, so WASD stays WASD on every keyboard layout.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return KeyCode(int(KeyCode::A) + (sc - SDL_SCANCODE_A));
  // SDL places 0 after 9 while KeyCode has Alpha0 first, so 0 is handled in the switch.
  // SDL_SCANCODE_3 is two past SDL_SCANCODE_1 and so gives Alpha1 + 2 = Alpha3.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return KeyCode(int(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return KeyCode(int(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_0:
      return KeyCode::Alpha0;
    case SDL_SCANCODE_ESCAPE:
      return KeyCode::Escape;
    case SDL_SCANCODE_SPACE:
      return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
    // The keypad's Enter is reported as Return, so game code cannot tell the two apart.
    case SDL_SCANCODE_KP_ENTER:
      return KeyCode::Return;
    case SDL_SCANCODE_TAB:
      return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE:
      return KeyCode::Backspace;
    case SDL_SCANCODE_DELETE:
      return KeyCode::Delete;
    case SDL_SCANCODE_LSHIFT:
      return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL:
      return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return KeyCode::RightControl;
    case SDL_SCANCODE_LALT:
      return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT:
      return KeyCode::RightAlt;
    case SDL_SCANCODE_UP:
      return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
      return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT:
      return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return KeyCode::RightArrow;
    case SDL_SCANCODE_HOME:
      return KeyCode::Home;
    case SDL_SCANCODE_END:
      return KeyCode::End;
    case SDL_SCANCODE_PAGEUP:
      return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
      return KeyCode::PageDown;
    default:
      return KeyCode::None;
  }
}

// Leaves `out` untouched when it returns false, so callers must check the result before using the
// button.
bool FromControllerButton(Uint8 b, GamepadButton& out) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      out = GamepadButton::South;
      return true;
    case SDL_CONTROLLER_BUTTON_B:
      out = GamepadButton::East;
      return true;
    case SDL_CONTROLLER_BUTTON_X:
      out = GamepadButton::West;
      return true;
    case SDL_CONTROLLER_BUTTON_Y:
      out = GamepadButton::North;
      return true;
    case SDL_CONTROLLER_BUTTON_BACK:
      out = GamepadButton::Back;
      return true;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      out = GamepadButton::Guide;
      return true;
    case SDL_CONTROLLER_BUTTON_START:
      out = GamepadButton::Start;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      out = GamepadButton::LeftStick;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      out = GamepadButton::RightStick;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      out = GamepadButton::LeftShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      out = GamepadButton::RightShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      out = GamepadButton::DpadUp;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      out = GamepadButton::DpadDown;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      out = GamepadButton::DpadLeft;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      out = GamepadButton::DpadRight;
      return true;
    default:
      return false;
  }
}

// SDL windows have y down from the top; the game's screen has y up from the
// bottom. Mouse positions come in window coordinates, which on high-density
// displays are fewer than the drawable's pixels that the screen size counts.
Vector2 ToScreen(float x, float y) { return {x, float(Screen::height) - y}; }

Vector2 MouseToScreen(Uint32 windowId, int x, int y) {
  // Stays 1 when the window is unknown or reports no width, which also avoids dividing by zero.
  float ratio = 1.f;
  if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (ww > 0) ratio = float(Screen::width) / float(ww);
  }
  // The width ratio serves both axes. With a 640x360 window and a 1280x720 screen the ratio is 2,
  // so window point (100, 50) becomes (200, 100) and, once flipped, (200, 620).
  return ToScreen(float(x) * ratio, float(y) * ratio);
}

// Open controllers by instance id, the id that removal events carry. An entry holds its handle
// from SDL_GameControllerOpen until SDL_GameControllerClose.
std::map<SDL_JoystickID, SDL_GameController*>& Controllers() {
  static std::map<SDL_JoystickID, SDL_GameController*> open;
  return open;
}

// `fill` sets only the fields that this kind of event uses; the others keep InputEvent's defaults.
void Submit(InputEvent::Kind kind, auto&& fill) {
  InputEvent e;
  e.kind = kind;
  fill(e);
  Input::Submit(e);
}

}  // namespace

void ConfigureSdlInput() {
  // Stops SDL from making mouse events out of touches and touches out of the mouse, so one gesture
  // does not arrive twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Pads plugged in before start-up arrive as "device added" events once this runs.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    Log(std::string("Input: no game controller support (") + SDL_GetError() +
        "); keyboard, mouse and touch still work");
}

// Judged by platform name, not by looking for a device: everything but Android and iOS counts as
// having a mouse.
bool SdlMousePresent() {
  const std::string platform = SDL_GetPlatform();
  return platform != "Android" && platform != "iOS";
}

bool SdlTouchScreenPresent() { return SDL_GetNumTouchDevices() > 0; }

void HandleSdlEvent(const SDL_Event& ev) {
  using K = InputEvent::Kind;
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat while a key is held is not a new press. Dropping it here also keeps it out of
      // the frame's event list.
      if (ev.key.repeat) return;
      KeyCode k = FromScancode(ev.key.keysym.scancode);
      if (k == KeyCode::None) return;
      Submit(ev.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp, [&](InputEvent& e) { e.key = k; });
      return;
    }
    case SDL_TEXTINPUT:
      Submit(K::Text, [&](InputEvent& e) { e.text = ev.text.text; });
      return;
    case SDL_MOUSEMOTION:
      // Skips mouse events that SDL made from a touch; the finger events already report that
      // contact. Buttons and wheel do the same below.
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return;
      Submit(K::MouseMove,
             [&](InputEvent& e) { e.position = MouseToScreen(ev.motion.windowID, ev.motion.x, ev.motion.y); });
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Buttons beyond left, right and middle have no MouseButton and are ignored further down.
      if (ev.button.which == SDL_TOUCH_MOUSEID) return;
      MouseButton b;
      if (ev.button.button == SDL_BUTTON_LEFT)
        b = MouseButton::Left;
      else if (ev.button.button == SDL_BUTTON_RIGHT)
        b = MouseButton::Right;
      else if (ev.button.button == SDL_BUTTON_MIDDLE)
        b = MouseButton::Middle;
      else
        return;
      Submit(ev.type == SDL_MOUSEBUTTONDOWN ? K::MouseDown : K::MouseUp, [&](InputEvent& e) {
        e.mouseButton = b;
        e.position = MouseToScreen(ev.button.windowID, ev.button.x, ev.button.y);
      });
      return;
    }
    case SDL_MOUSEWHEEL:
      if (ev.wheel.which == SDL_TOUCH_MOUSEID) return;
      Submit(K::MouseWheel, [&](InputEvent& e) {
        // With flipped scrolling SDL reports the values with the opposite sign; multiplying by -1
        // turns a y of -1 back into 1, so the direction means the same on either setting.
        float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
        e.position = {float(ev.wheel.x) * flip, float(ev.wheel.y) * flip};
      });
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are 0..1 across the window.
      Vector2 p = ToScreen(ev.tfinger.x * float(Screen::width), ev.tfinger.y * float(Screen::height));
      // Unlike the mouse, fingers need no window ratio: scaling 0..1 by the screen size gives its
      // pixels directly.
      K kind = ev.type == SDL_FINGERDOWN ? K::TouchDown : ev.type == SDL_FINGERUP ? K::TouchUp : K::TouchMove;
      Submit(kind, [&](InputEvent& e) {
        e.fingerId = int(ev.tfinger.fingerId);
        e.position = p;
      });
      return;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      // In an added event `which` is a device index, while in a removed event it is an instance
      // id. The map is therefore keyed by the id read from the opened joystick, not by this value.
      SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which);
      if (!pad) return;
      Controllers()[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      // Sent for every pad that opens, even when another is already connected; setting the flag
      // again changes nothing.
      Submit(K::GamepadConnected, [](InputEvent& e) { e.position = {1, 0}; });
      return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = Controllers().find(ev.cdevice.which);
      // A pad that failed to open was not put in the map, so there may be nothing to close.
      if (it != Controllers().end()) {
        SDL_GameControllerClose(it->second);
        Controllers().erase(it);
      }
      // The engine keeps one connected flag for all pads, so the disconnect goes out only when
      // none is left open. With two pads, unplugging one leaves gamepadConnected true.
      if (Controllers().empty()) Submit(K::GamepadConnected, [](InputEvent& e) { e.position = {0, 0}; });
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      GamepadButton b;
      if (!FromControllerButton(ev.cbutton.button, b)) return;
      Submit(ev.type == SDL_CONTROLLERBUTTONDOWN ? K::GamepadDown : K::GamepadUp,
             [&](InputEvent& e) { e.gamepadButton = b; });
      return;
    }
    case SDL_CONTROLLERAXISMOTION: {
      GamepadAxis a;
      // Maps SDL's signed 16-bit range to about -1..1: 16384 gives roughly 0.5. The lowest value,
      // -32768, falls just below -1 and is clamped when the event is applied.
      float v = float(ev.caxis.value) / 32767.f;
      switch (ev.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          a = GamepadAxis::LeftX;
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          a = GamepadAxis::LeftY;
          // A stick pushed fully up reads -32768 in SDL and becomes about 1, matching the
          // up-is-positive rule of GamepadAxis.
          v = -v;
          break;  // SDL's y points down
        case SDL_CONTROLLER_AXIS_RIGHTX:
          a = GamepadAxis::RightX;
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
          a = GamepadAxis::RightY;
          v = -v;
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          a = GamepadAxis::LeftTrigger;
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          a = GamepadAxis::RightTrigger;
          break;
        default:
          // Returning here keeps `a` from being used without a value.
          return;
      }
      Submit(K::GamepadAxis, [&](InputEvent& e) {
        e.gamepadAxis = a;
        e.position = {v, 0};
      });
      return;
    }
    case SDL_WINDOWEVENT:
      // Releases made while another window has the focus may not be delivered here, so everything
      // held is let go at once rather than left stuck.
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Submit(K::ReleaseAll, [](InputEvent&) {});
      return;
    default:
      return;
  }
}

}  // namespace engine
