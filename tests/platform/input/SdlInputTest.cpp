// The SDL back end: raw SDL events become the same input the game reads.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/input/SdlInput.h"
#include "support/EngineFixture.h"

namespace {

using engine::Input;
using engine::KeyCode;
using engine::Vector2;

class SdlInputTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The positions expected below are worked out from this size, so changing it means changing
    // them too.
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
  }
  static void Key(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    // Only the scancode is filled in and the keysym's sym stays zero, so the key must be
    // recognised by its physical position, not by the letter it types.
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    engine::HandleSdlEvent(e);
  }
  engine::InputSystem input{engine};
};

TEST_F(SdlInputTest, KeysByPositionAndRepeatsIgnored) {
  Key(SDL_KEYDOWN, SDL_SCANCODE_W);
  Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.f);
  Key(SDL_KEYDOWN, SDL_SCANCODE_W, true);  // auto-repeat while held
  Frames(1);
  // W is still held, so a repeat taken for a fresh press would show up here as a second Down.
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  Key(SDL_KEYUP, SDL_SCANCODE_W);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.f);
}

TEST_F(SdlInputTest, PointerPositionsTurnYUpAndFingersSpanTheScreen) {
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 100;
  click.button.y = 20;  // near the top of the window
  engine::HandleSdlEvent(click);
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 7;
  // SDL gives finger positions as fractions of the window from its top left, not in pixels like
  // the mouse.
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.75f;
  engine::HandleSdlEvent(finger);
  // A mouse event SDL made up from a touch would be a second pointer for the same finger.
  SDL_Event fake = click;
  fake.button.which = SDL_TOUCH_MOUSEID;
  // The right button sets this event apart from the real left click, so the check on button 1
  // shows whether it got through.
  fake.button.button = SDL_BUTTON_RIGHT;
  engine::HandleSdlEvent(fake);
  Frames(1);

  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  // SDL counts y down from the top, so 20 becomes 720 - 20 = 700.
  EXPECT_EQ(Input::mousePosition(), Vector2(100, 700));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  // x is 0.25 * 1280 = 320, and y is flipped to (1 - 0.75) * 720 = 180.
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(320, 180));
}

}  // namespace
