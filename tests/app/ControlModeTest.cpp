// At a desktop the controls follow the player's last input: a finger brings the
// on-screen joystick and buttons, a key, a click or a pad puts them away.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/DesktopControls.h"

namespace {

using engine::InputEvent;
using K = InputEvent::Kind;

InputEvent Event(K kind) {
  InputEvent e;
  e.kind = kind;
  return e;
}

TEST(ControlMode, TheFramesLastChoosingInputPicksTheMode) {
  struct Case {
    std::vector<K> events;
    std::optional<bool> keyboard;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{K::TouchDown}, false},
      {{K::KeyDown}, true},
      {{K::MouseDown}, true},
      {{K::MouseWheel}, true},
      {{K::GamepadDown}, true},
      {{K::MouseMove}, std::nullopt},  // the window opening under the pointer
      {{K::TouchMove, K::TouchUp, K::KeyUp}, std::nullopt},
      {{K::TouchDown, K::KeyDown}, true},
      {{K::KeyDown, K::TouchDown}, false},
  };
  for (const Case& c : cases) {
    std::vector<InputEvent> events;
    for (K k : c.events) events.push_back(Event(k));
    EXPECT_EQ(game::KeyboardModeAfter(events), c.keyboard) << "events: " << c.events.size();
  }
}

}  // namespace
