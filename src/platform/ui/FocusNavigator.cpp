/*
 * Each frame Update gathers the interactable buttons under the active roots, drops a focus that is
 * no longer among them, reduces keys, d-pad and stick to one direction, and then handles confirm.
 * Move chooses the next button by comparing the centres of world rectangles. The focused button
 * changes only through Focus, which keeps the buttons' hasFocus flags in step with it.
 */
#include "platform/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {
Vector2 Centre(const Button* b) {
  const RectTransform* rt = RectOf(b);
  if (!rt) return {0.f, 0.f};
  Rect r = rt->worldRect();
  return {r.x + r.width / 2, r.y + r.height / 2};
}
}  // namespace

// The order matters: the first entry, from the earliest root that offers a button, is where the
// focus lands when there is none yet.
std::vector<Button*> FocusNavigator::Candidates() const {
  std::vector<Button*> out;
  for (const auto& root : roots) {
    if (!root || !root->activeInHierarchy()) continue;
    for (Button* b : root->transform()->gameObject()->GetComponentsInChildren<Button>())
      if (b->IsInteractable()) out.push_back(b);
  }
  return out;
}

void FocusNavigator::Focus(Button* button) {
  if (focused_) focused_->hasFocus = false;
  focused_ = button;
  if (button) button->hasFocus = true;
}

void FocusNavigator::Move(Vector2 direction) {
  std::vector<Button*> candidates = Candidates();
  if (candidates.empty()) return Focus(nullptr);
  Button* current = focused_.get();
  if (!current || std::find(candidates.begin(), candidates.end(), current) == candidates.end())
    return Focus(candidates.front());
  const Vector2 from = Centre(current);
  Button* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  // The lowest score wins. Pushing right, a button at offset (100, 0) scores 100, while one at
  // (60, 30) scores 60 + 2 * 30 = 120 and loses although it is closer.
  for (Button* b : candidates) {
    if (b == current) continue;
    Vector2 d = Centre(b) - from;
    const float along = d.x * direction.x + d.y * direction.y;
    if (along <= 1.f) continue;  // not in that direction
    const float across = std::abs(d.x * direction.y - d.y * direction.x);
    // Straight ahead beats off to the side.
    const float score = along + 2.f * across;
    if (score < bestScore) bestScore = score, best = b;
  }
  if (best) Focus(best);
}

void FocusNavigator::Update() {
  std::vector<Button*> candidates = Candidates();
  if (candidates.empty()) {
    Focus(nullptr);
    return;
  }
  // Done before the input is read, so a push or confirm in this frame cannot act on a button that
  // has stopped being interactable.
  if (focused_ && std::find(candidates.begin(), candidates.end(), focused_.get()) == candidates.end()) Focus(nullptr);

  Vector2 push{0.f, 0.f};
  if (Input::GetKeyDown(KeyCode::UpArrow) || Input::GetGamepadButtonDown(GamepadButton::DpadUp)) push = {0.f, 1.f};
  if (Input::GetKeyDown(KeyCode::DownArrow) || Input::GetGamepadButtonDown(GamepadButton::DpadDown)) push = {0.f, -1.f};
  if (Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetGamepadButtonDown(GamepadButton::DpadLeft)) push = {-1.f, 0.f};
  if (Input::GetKeyDown(KeyCode::RightArrow) || Input::GetGamepadButtonDown(GamepadButton::DpadRight))
    push = {1.f, 0.f};
  // The stick counts once per push past the threshold, like a key.
  Vector2 stick{Input::GetGamepadAxis(GamepadAxis::LeftX), -Input::GetGamepadAxis(GamepadAxis::LeftY)};
  auto pushed = [&](float now, float before) {
    return std::abs(now) >= stickThreshold && std::abs(before) < stickThreshold;
  };
  // With a threshold of 0.5, going from 0.3 to 0.6 is a push and from 0.6 to 0.9 is not. Later
  // checks overwrite earlier ones, so vertical wins over horizontal.
  if (pushed(stick.x, lastStick_.x)) push = {stick.x > 0 ? 1.f : -1.f, 0.f};
  if (pushed(stick.y, lastStick_.y)) push = {0.f, stick.y > 0 ? 1.f : -1.f};
  lastStick_ = stick;

  if (push.x != 0.f || push.y != 0.f) {
    if (!focused_)
      Focus(candidates.front());
    else
      Move(push);
  }
  const bool confirm = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space) ||
                       Input::GetGamepadButtonDown(GamepadButton::South);
  if (confirm) {
    // Without a focus, the first confirm only shows where it is; the next one presses.
    if (!focused_)
      Focus(candidates.front());
    else
      focused_->Press();
  }
}

void FocusNavigator::OnDisable() { Focus(nullptr); }

}  // namespace engine
