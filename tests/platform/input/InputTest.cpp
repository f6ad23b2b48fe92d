/*
 * Drives the input layer through its static Input calls and checks what a game would read back
 * frame by frame. Presses, moves and touches are queued, and Frames(1) applies them, so the tests
 * follow a pattern of queueing, advancing a frame and then reading. Down, Up and scroll readings
 * last for a single frame, while held state carries over until a release. The fixture owns the
 * InputSystem that the static calls work on, and the last test runs without one.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "support/EngineFixture.h"

namespace {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Input;
using engine::KeyCode;
using engine::MouseButton;
using engine::TouchPhase;
using engine::Vector2;

class InputTest : public testing_support::EngineTest {
 protected:
  // Being a member of the derived fixture, it is destroyed before the base part that holds the
  // engine it was built with.
  engine::InputSystem input{engine};
};

TEST_F(InputTest, KeyHeldDownAndUpFollowTheFrames) {
  Input::PressKey(KeyCode::Q);
  EXPECT_FALSE(Input::GetKey(KeyCode::Q)) << "queued input waits for the next frame";
  Frames(1);
  EXPECT_TRUE(Input::GetKey(KeyCode::Q));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Q));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Q));
  Frames(1);
  EXPECT_TRUE(Input::GetKey(KeyCode::Q));
  // The key is still held, but Down belongs only to the frame in which the press was applied.
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Q));
  Input::ReleaseKey(KeyCode::Q);
  Frames(1);
  EXPECT_FALSE(Input::GetKey(KeyCode::Q));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Q));
  Frames(1);
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Q));
}

TEST_F(InputTest, TapWithinOneFrameIsBothDownAndUp) {
  Input::PressKey(KeyCode::Escape);
  Input::ReleaseKey(KeyCode::Escape);
  Input::PressMouseButton(MouseButton::Left);
  Input::ReleaseMouseButton(MouseButton::Left);
  // Press and release are applied in the same frame, so the key ends up not held. Comparing held
  // state between frames would miss such a tap, hence the separate Down and Up checks.
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, RawAxesFromKeysAndStick) {
  struct Case {
    std::vector<KeyCode> keys;
    float stickX, stickY;
    float horizontal, vertical;
  };
  // Each row gives the held keys, stick x and y, then the expected horizontal and vertical values.
  const Case cases[] = {
      {{}, 0, 0, 0, 0},
      {{KeyCode::D}, 0, 0, 1, 0},
      {{KeyCode::A, KeyCode::W}, 0, 0, -1, 1},
      {{KeyCode::LeftArrow, KeyCode::DownArrow}, 0, 0, -1, -1},
      {{KeyCode::A, KeyCode::D}, 0, 0, 0, 0},   // opposite keys cancel
      {{}, 0.5f, -0.75f, 0.5f, -0.75f},         // the stick when no key is held
      {{}, 0.1f, 0.1f, 0, 0},                   // inside the dead zone
      {{KeyCode::RightArrow}, -0.9f, 0, 1, 0},  // keys win over the stick
  };
  for (const Case& c : cases) {
    // Queued ahead of the new presses to clear the previous row's keys. Without it, D from the
    // second row would cancel A in the third, and horizontal would read 0 instead of -1.
    Input::ReleaseAll();
    for (KeyCode k : c.keys) Input::PressKey(k);
    Input::SetGamepadAxis(GamepadAxis::LeftX, c.stickX);
    Input::SetGamepadAxis(GamepadAxis::LeftY, c.stickY);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal) << "case " << (&c - cases);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), c.vertical) << "case " << (&c - cases);
  }
  // A name that is neither of the two axes reads as zero, even with RightArrow still held from the
  // last row.
  EXPECT_EQ(Input::GetAxisRaw("Jump"), 0.f);
}

TEST_F(InputTest, TouchesKeepIdsPhasesAndCount) {
  // 3 and 7 are finger ids, whereas GetTouch takes a position in the current list.
  Input::TouchDown(3, {100, 100});
  Input::TouchDown(7, {900, 200});
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(1).position, Vector2(900, 200));

  Input::TouchMove(3, {120, 90});
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The delta is the new position minus the last one: (120 - 100, 90 - 100) = (20, -10).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, -10));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);

  Input::TouchUp(3, {120, 90});
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 2) << "a lifted finger is still listed in the frame it lifts";
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  // The list closes up once finger 3 is gone, so finger 7 moves from index 1 to 0. Follow a finger
  // by its fingerId, not by its index.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "out of range reads an empty touch";
}

TEST_F(InputTest, GamepadButtonsAndReleaseAll) {
  Input::SetGamepadButton(GamepadButton::South, true);
  Input::PressKey(KeyCode::W);
  Input::TouchDown(1, {5, 5});
  Frames(1);
  EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::South));
  EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::South));
  Input::ReleaseAll();  // focus lost: nothing stays stuck down
  Frames(1);
  EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::South));
  EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::South));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  // ReleaseAll ends a touch as Canceled rather than Ended, so a game can tell it from a lifted
  // finger. The touch stays listed for this one frame.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, MouseButtonsHappenWhereThePointerIs) {
  // The move has to be queued before the press, because the press carries no position and takes
  // the pointer's. The frame then holds two events, with the press at index 1.
  Input::MoveMouse({640, 360});
  Input::PressMouseButton(MouseButton::Right);
  Frames(1);
  EXPECT_EQ(Input::mousePosition(), Vector2(640, 360));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  ASSERT_EQ(Input::frameEvents().size(), 2u);
  EXPECT_EQ(Input::frameEvents()[1].position, Vector2(640, 360));
  Input::ScrollMouse({0, 2});
  Frames(1);
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));
  Frames(1);
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
}

// A plain TEST builds no InputTest fixture, so no InputSystem is there to receive the calls.
TEST(InputWithoutSystem, ReadsNothingAndDropsEvents) {
  Input::PressKey(KeyCode::A);
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::frameEvents().empty());
}

}  // namespace
