/*
 * Turns queued InputEvents into the per-frame state that the static Input getters read. The Input
 * sources build an event and append it to the queue of the current InputSystem; what the getters
 * report does not change at that point. ApplyQueued, registered with the engine for the PollInput
 * phase, clears the last frame's edges, swaps the queue in as this frame's events and applies them
 * in order. Input holds no state of its own: with no live system, submitted events are dropped and
 * getters return neutral values.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Engine.h"

namespace engine {

namespace {
constexpr int kKeys = int(KeyCode::Count);
constexpr int kMouse = int(MouseButton::Count);
constexpr int kPad = int(GamepadButton::Count);
constexpr int kAxes = int(GamepadAxis::Count);
// Sticks rest a little off centre; below this they read as zero.
constexpr float kStickDeadZone = 0.19f;

// Held, went down this frame, went up this frame.
template <int N>
struct Buttons {
  std::array<bool, N> held{}, down{}, up{};
  // The down edge is set only when the button was not held, so a repeated press makes no second
  // edge. A press and release within one frame leave down and up both true and held false, so a
  // quick tap still shows in the edges.
  void Press(int i) {
    if (!held[size_t(i)]) down[size_t(i)] = true;
    held[size_t(i)] = true;
  }
  void Release(int i) {
    if (held[size_t(i)]) up[size_t(i)] = true;
    held[size_t(i)] = false;
  }
  void ClearEdges() {
    down.fill(false);
    up.fill(false);
  }
  // Goes through Release for each index, so only buttons that were held get an up edge.
  void ReleaseAll() {
    for (int i = 0; i < N; ++i) Release(i);
  }
};

// The system the Input getters and sources use. Each new InputSystem takes this over and remembers
// the one before it.
InputSystem* current = nullptr;

bool InRange(int i, int n) { return i >= 0 && i < n; }
}  // namespace

struct InputSystem::State {
  // Events submitted since the last ApplyQueued; they become `frame` when they are applied.
  std::vector<InputEvent> queue;
  std::vector<InputEvent> frame;
  Buttons<kKeys> keys;
  Buttons<kMouse> mouse;
  Buttons<kPad> pad;
  std::array<float, kAxes> axes{};
  bool padConnected = false;
  Vector2 mousePosition{0, 0};
  Vector2 scroll{0, 0};
  std::string text;
  std::vector<Touch> touches;
  std::vector<Vector2> touchStartOfFrame;

  // Must run before the frame's events are applied: edges, scroll and text describe one frame
  // only, while held buttons, axes and the pointer position carry over.
  void BeginFrame() {
    keys.ClearEdges();
    mouse.ClearEdges();
    pad.ClearEdges();
    scroll = {0, 0};
    text.clear();
    // Lifted fingers stay listed for the frame they were lifted in.
    touches.erase(
        std::remove_if(touches.begin(), touches.end(),
                       [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
        touches.end());
    touchStartOfFrame.clear();
    for (Touch& t : touches) {
      // A finger that gets no event this frame keeps these values, so it reads as resting with no
      // movement.
      t.phase = TouchPhase::Stationary;
      t.deltaPosition = {0, 0};
      touchStartOfFrame.push_back(t.position);
    }
  }

  // Skips lifted and canceled fingers, which stay listed until the next BeginFrame. If an id is
  // used again within the same frame, the new contact gets its own entry instead of reviving the
  // old one.
  Touch* FindTouch(int id) {
    for (Touch& t : touches)
      if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
  }

  void Apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
      case K::KeyDown:
        if (InRange(int(e.key), kKeys)) keys.Press(int(e.key));
        break;
      case K::KeyUp:
        if (InRange(int(e.key), kKeys)) keys.Release(int(e.key));
        break;
      case K::MouseDown:
        // Button events carry the pointer position too, so a click lands in the right place even
        // without a move event before it.
        mousePosition = e.position;
        if (InRange(int(e.mouseButton), kMouse)) mouse.Press(int(e.mouseButton));
        break;
      case K::MouseUp:
        mousePosition = e.position;
        if (InRange(int(e.mouseButton), kMouse)) mouse.Release(int(e.mouseButton));
        break;
      case K::MouseMove:
        mousePosition = e.position;
        break;
      case K::MouseWheel:
        // Wheel events within a frame add up, unlike moves, where the last position wins.
        scroll += e.position;
        break;
      case K::TouchDown: {
        if (Touch* t = FindTouch(e.fingerId)) {  // a lost up: treat as a move
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          break;
        }
        touches.push_back(Touch{e.fingerId, e.position, {0, 0}, TouchPhase::Began});
        break;
      }
      case K::TouchMove:
        if (Touch* t = FindTouch(e.fingerId)) {
          // Adds up over the frame: moves from x 10 to 14 and then to 20 give 4 + 6 = 10. The
          // delta must be taken before the position is overwritten.
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          // A finger that went down this frame keeps Began even if it also moved, so game code
          // does not miss the start of the touch.
          if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        }
        break;
      case K::TouchUp:
        if (Touch* t = FindTouch(e.fingerId)) {
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          t->phase = TouchPhase::Ended;
        }
        break;
      case K::GamepadDown:
        if (InRange(int(e.gamepadButton), kPad)) pad.Press(int(e.gamepadButton));
        break;
      case K::GamepadUp:
        if (InRange(int(e.gamepadButton), kPad)) pad.Release(int(e.gamepadButton));
        break;
      case K::GamepadAxis:
        // The clamp matters for sources that overshoot slightly, such as a signed 16-bit axis at
        // -32768 divided by 32767.
        if (InRange(int(e.gamepadAxis), kAxes)) axes[size_t(e.gamepadAxis)] = std::clamp(e.position.x, -1.f, 1.f);
        break;
      case K::GamepadConnected:
        // The event has no flag of its own for this: a nonzero position.x means connected, zero
        // means gone.
        padConnected = e.position.x != 0.f;
        // An unplugged pad sends no more releases, so its buttons and axes are let go here;
        // otherwise they would stay held.
        if (!padConnected) {
          pad.ReleaseAll();
          axes.fill(0.f);
        }
        break;
      case K::Text:
        text += e.text;
        break;
      case K::ReleaseAll:
        keys.ReleaseAll();
        mouse.ReleaseAll();
        pad.ReleaseAll();
        axes.fill(0.f);
        // Fingers already lifted this frame keep Ended; the rest become Canceled and leave the
        // list at the next BeginFrame.
        for (Touch& t : touches)
          if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
        break;
    }
  }
};

// previous_ takes the old value of `current` in the initializer list, before the body replaces it.
InputSystem::InputSystem(Engine& engine) : engine_(engine), previous_(current), state_(new State) {
  current = this;
  systemId_ = engine_.AddSystem(
      FramePhase::PollInput, [this] { ApplyQueued(); }, kApplyOrder);
}

InputSystem::~InputSystem() {
  // The registered callback captures this object and uses state_, so it is removed before state_
  // is deleted.
  engine_.RemoveSystem(systemId_);
  // Hands the getters back to the earlier system, but only if no newer one has taken over since.
  if (current == this) current = previous_;
  delete state_;
}

InputSystem* InputSystem::Get() { return current; }

void InputSystem::ApplyQueued() {
  state_->BeginFrame();
  // After the swap the queue holds the previous frame's events, so it must be cleared or they
  // would be applied again next frame. Swapping also lets the two vectors reuse their storage.
  state_->frame.swap(state_->queue);
  state_->queue.clear();
  for (const InputEvent& e : state_->frame) state_->Apply(e);
}

// Only pending events go; held buttons and the current frame's events stay as they are.
void InputSystem::DiscardQueued() { state_->queue.clear(); }

namespace {
// Null when no InputSystem is alive, which is why each caller checks it before reading.
InputSystem::State* S() {
  InputSystem* sys = InputSystem::Get();
  return sys ? sys->state() : nullptr;
}
// inputString and frameEvents return references, so they need objects that outlive the call when
// there is no system.
const std::string kEmpty;
const std::vector<InputEvent> kNoEvents;

// An index outside the array reads as false. The mouse getters pass on a plain int from game code,
// so this check is what guards them.
template <size_t N>
bool Read(const std::array<bool, N>& which, int i) {
  return InRange(i, int(N)) && which[size_t(i)];
}

void Send(InputEvent e) {
  if (InputSystem::State* s = S()) s->queue.push_back(std::move(e));
}
// A button press or release happens where the pointer is by then, after queued moves.
Vector2 QueuedMousePosition() {
  // Starts from the applied position and lets the last queued move win: with the pointer at (5, 5)
  // and a move to (10, 20) waiting, a press is placed at (10, 20).
  InputSystem::State* s = S();
  if (!s) return Vector2(0);
  Vector2 position = s->mousePosition;
  for (const InputEvent& q : s->queue)
    if (q.kind == InputEvent::Kind::MouseMove) position = q.position;
  return position;
}
InputEvent Make(InputEvent::Kind kind) {
  InputEvent e;
  e.kind = kind;
  return e;
}
}  // namespace

bool Input::GetKey(KeyCode k) {
  auto* s = S();
  return s && Read(s->keys.held, int(k));
}
bool Input::GetKeyDown(KeyCode k) {
  auto* s = S();
  return s && Read(s->keys.down, int(k));
}
bool Input::GetKeyUp(KeyCode k) {
  auto* s = S();
  return s && Read(s->keys.up, int(k));
}
const std::string& Input::inputString() {
  auto* s = S();
  return s ? s->text : kEmpty;
}

bool Input::GetMouseButton(int b) {
  auto* s = S();
  return s && Read(s->mouse.held, b);
}
bool Input::GetMouseButtonDown(int b) {
  auto* s = S();
  return s && Read(s->mouse.down, b);
}
bool Input::GetMouseButtonUp(int b) {
  auto* s = S();
  return s && Read(s->mouse.up, b);
}
Vector2 Input::mousePosition() {
  auto* s = S();
  return s ? s->mousePosition : Vector2(0);
}
Vector2 Input::mouseScrollDelta() {
  auto* s = S();
  return s ? s->scroll : Vector2(0);
}

// Keys and d-pad take priority over the stick: with D held and the stick at -0.5 the result is 1.
// Holding D and A gives 1 - 1 = 0, and the stick is not consulted then either.
float Input::GetAxisRaw(const std::string& axisName) {
  auto* s = S();
  if (!s) return 0.f;
  const bool horizontal = axisName == "Horizontal";
  if (!horizontal && axisName != "Vertical") return 0.f;
  auto held = [&](KeyCode k) { return s->keys.held[size_t(k)]; };
  auto padHeld = [&](GamepadButton b) { return s->pad.held[size_t(b)]; };
  bool positive, negative;
  if (horizontal) {
    positive = held(KeyCode::D) || held(KeyCode::RightArrow) || padHeld(GamepadButton::DpadRight);
    negative = held(KeyCode::A) || held(KeyCode::LeftArrow) || padHeld(GamepadButton::DpadLeft);
  } else {
    positive = held(KeyCode::W) || held(KeyCode::UpArrow) || padHeld(GamepadButton::DpadUp);
    negative = held(KeyCode::S) || held(KeyCode::DownArrow) || padHeld(GamepadButton::DpadDown);
  }
  // Opposite keys together cancel out, as on most keyboards' games.
  if (positive || negative) return float(int(positive) - int(negative));
  float stick = s->axes[size_t(horizontal ? GamepadAxis::LeftX : GamepadAxis::LeftY)];
  // Values past the dead zone are returned unscaled, so the result steps from 0 straight to about
  // 0.19 rather than rising from zero.
  return std::abs(stick) < kStickDeadZone ? 0.f : stick;
}

int Input::touchCount() {
  auto* s = S();
  return s ? int(s->touches.size()) : 0;
}
// An index out of range yields a default Touch, whose phase is Began, so loop up to touchCount
// rather than testing the result.
Touch Input::GetTouch(int index) {
  auto* s = S();
  if (!s || index < 0 || index >= int(s->touches.size())) return Touch{};
  return s->touches[size_t(index)];
}

bool Input::GetGamepadButton(GamepadButton b) {
  auto* s = S();
  return s && Read(s->pad.held, int(b));
}
bool Input::GetGamepadButtonDown(GamepadButton b) {
  auto* s = S();
  return s && Read(s->pad.down, int(b));
}
bool Input::GetGamepadButtonUp(GamepadButton b) {
  auto* s = S();
  return s && Read(s->pad.up, int(b));
}
// No dead zone here, unlike GetAxisRaw: a resting stick may read slightly off zero.
float Input::GetGamepadAxis(GamepadAxis a) {
  auto* s = S();
  return s && InRange(int(a), kAxes) ? s->axes[size_t(a)] : 0.f;
}
bool Input::gamepadConnected() {
  auto* s = S();
  return s && s->padConnected;
}

// The reference is to the live vector, whose contents are replaced at the next ApplyQueued; copy
// it to keep a frame's events.
const std::vector<InputEvent>& Input::frameEvents() {
  auto* s = S();
  return s ? s->frame : kNoEvents;
}

void Input::Submit(const InputEvent& event) { Send(event); }
void Input::PressKey(KeyCode key) {
  auto e = Make(InputEvent::Kind::KeyDown);
  e.key = key;
  Send(e);
}
void Input::ReleaseKey(KeyCode key) {
  auto e = Make(InputEvent::Kind::KeyUp);
  e.key = key;
  Send(e);
}
void Input::MoveMouse(Vector2 p) {
  auto e = Make(InputEvent::Kind::MouseMove);
  e.position = p;
  Send(e);
}
void Input::PressMouseButton(MouseButton b) {
  auto e = Make(InputEvent::Kind::MouseDown);
  e.mouseButton = b;
  // Applying the event overwrites the pointer position, so leaving this at its default would make
  // the pointer jump to (0, 0).
  e.position = QueuedMousePosition();
  Send(e);
}
void Input::ReleaseMouseButton(MouseButton b) {
  auto e = Make(InputEvent::Kind::MouseUp);
  e.mouseButton = b;
  e.position = QueuedMousePosition();
  Send(e);
}
void Input::ScrollMouse(Vector2 d) {
  auto e = Make(InputEvent::Kind::MouseWheel);
  e.position = d;
  Send(e);
}
void Input::TouchDown(int id, Vector2 p) {
  auto e = Make(InputEvent::Kind::TouchDown);
  e.fingerId = id;
  e.position = p;
  Send(e);
}
void Input::TouchMove(int id, Vector2 p) {
  auto e = Make(InputEvent::Kind::TouchMove);
  e.fingerId = id;
  e.position = p;
  Send(e);
}
void Input::TouchUp(int id, Vector2 p) {
  auto e = Make(InputEvent::Kind::TouchUp);
  e.fingerId = id;
  e.position = p;
  Send(e);
}
void Input::SetGamepadButton(GamepadButton b, bool down) {
  auto e = Make(down ? InputEvent::Kind::GamepadDown : InputEvent::Kind::GamepadUp);
  e.gamepadButton = b;
  Send(e);
}
void Input::SetGamepadAxis(GamepadAxis a, float v) {
  auto e = Make(InputEvent::Kind::GamepadAxis);
  e.gamepadAxis = a;
  // The value travels in x and is limited to -1..1 only when the event is applied.
  e.position = {v, 0};
  Send(e);
}
void Input::TypeText(const std::string& utf8) {
  auto e = Make(InputEvent::Kind::Text);
  e.text = utf8;
  Send(e);
}
void Input::ReleaseAll() { Send(Make(InputEvent::Kind::ReleaseAll)); }

void RegisterInputTypes() {}

}  // namespace engine
