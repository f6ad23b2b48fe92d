/*
 * Feeds touches, mouse buttons and the wheel through the static Input calls and checks which
 * widget answers, and in what order. A test issues one or more events and then runs a frame, after
 * which the widgets have reacted; a press and release issued before the same frame still count as
 * a full tap. HandlerAt and RaycastAll ask the UI directly and need no frame. Buttons built by
 * MakeButton append to one shared log, which shows order as well as presence. A press stays with
 * the widget it began on, wherever the finger goes next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace ui_test {
namespace {

using engine::Button;
using engine::Image;
using engine::Input;

class PointerTest : public UITest {
 protected:
  // A button with an image and a label child, recording its responses.
  Button* MakeButton(const std::string& name, Vector2 position, Vector2 size = {120, 60},
                     engine::Transform* parent = nullptr) {
    Image* img = Widget<Image>(name, position, size, parent);
    // The label covers its button exactly and is drawn above it, so it is hit first and the press
    // has to climb to the parent that holds the Button.
    auto* label = Widget<engine::Text>(name + " label", {0, 0}, size, img->transform());
    label->text = name;
    auto* b = img->gameObject()->AddComponent<Button>();
    // The name is captured by copy because the parameter is gone by the time a listener runs.
    b->onPointerDown.AddListener([this, name] { log.push_back(name + " down"); });
    b->onPointerUp.AddListener([this, name] { log.push_back(name + " up"); });
    b->onClick.AddListener([this, name] { log.push_back(name + " click"); });
    return b;
  }
  // GoogleTest makes a new fixture object for each test, so the log starts empty.
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(PointerTest, PressHoldReleaseOrder) {
  MakeButton("attack", {0, 0});
  Input::MoveMouse(Centre());
  Input::PressMouseButton(engine::MouseButton::Left);
  Frames(1);
  EXPECT_EQ(log, Log{"attack down"});
  Frames(30);  // held for half a second: nothing more
  EXPECT_EQ(log, Log{"attack down"});
  Input::ReleaseMouseButton(engine::MouseButton::Left);
  Frames(1);
  // The release is reported before the click. The parentheses around Log keep the commas in its
  // braces from splitting the macro's arguments.
  EXPECT_EQ(log, (Log{"attack down", "attack up", "attack click"}));
}

TEST_F(PointerTest, PointerLeavingAHeldButtonStillReleasesItWithoutAClick) {
  Button* b = MakeButton("block", {0, 0});
  Input::TouchDown(4, Centre());
  Frames(1);
  EXPECT_TRUE(b->isPressed());
  // The button spans x 580 to 700 and y 330 to 390, so this point is well outside it.
  Input::TouchMove(4, {100, 100});
  Frames(1);
  EXPECT_FALSE(b->isPressed()) << "shown released while the finger is off it";
  Input::TouchUp(4, {100, 100});
  Frames(1);
  EXPECT_EQ(log, (Log{"block down", "block up"}));
}

TEST_F(PointerTest, HiddenWhileHeldStillGetsItsRelease) {
  Button* b = MakeButton("dodge", {0, 0});
  Input::TouchDown(1, Centre());
  Frames(1);
  b->gameObject()->SetActive(false);
  // The finger lifts where the button was, yet only the release arrives: a button hidden during
  // the press gets no click.
  Input::TouchUp(1, Centre());
  Frames(1);
  EXPECT_EQ(log, (Log{"dodge down", "dodge up"}));
}

TEST_F(PointerTest, TopmostGraphicWinsAndLabelsPassThroughToTheirButton) {
  MakeButton("under", {0, 0});
  MakeButton("over", {50, 0});  // a later sibling draws on top
  auto* deco = Widget<Image>("decoration", {-200, 0}, {100, 100});
  deco->raycastTarget = false;
  MakeButton("behind decoration", {-200, 0});
  // Puts the decoration above the button made after it, so the press reaches that button only
  // because raycastTarget is off.
  deco->transform()->SetAsLastSibling();

  struct Case {
    Vector2 at;
    const char* handler;  // name of the object that takes the press, or "" for none
  };
  // "under" spans x 580 to 700 and "over" 630 to 750. The point at 660 lies in both and goes to
  // the later sibling; 600 and 740 each lie in one.
  const Case cases[] = {
      {{600, 360}, "under"}, {{660, 360}, "over"}, {{740, 360}, "over"}, {{440, 360}, "behind decoration"},
      {{100, 100}, ""},
  };
  for (const Case& c : cases) {
    engine::PointerHandler* h = ui.HandlerAt(c.at);
    EXPECT_EQ(h ? h->name() : std::string(), c.handler) << c.at.x;
  }
  auto hits = ui.RaycastAll({660, 360});
  ASSERT_GE(hits.size(), 3u);
  EXPECT_EQ(hits[0]->name(), "over label") << "the label is topmost; its button takes the press";
}

// Canvases stack by sortingOrder, then by the order they were made; a hidden,
// disabled or destroyed canvas takes no press, and a nested one is part of its parent.
TEST_F(PointerTest, CanvasesStackBySortingOrderAndOnlyLiveOnesTakePresses) {
  auto overlay = [&](const std::string& name, int order) {
    auto* c = scene->CreateGameObject(name)->AddComponent<engine::Canvas>();
    c->sortingOrder = order;
    MakeButton(name, {0, 0}, {120, 60}, c->transform());
    return c;
  };
  MakeButton("base", {0, 0});
  engine::Canvas* high = overlay("high", 5);
  engine::Canvas* later = overlay("later", 0);  // same order as the base canvas, made after it
  engine::Canvas* low = overlay("low", -5);
  auto* nested = Rect("nested", {0, 0}, {1280, 720}, low->transform())->gameObject()->AddComponent<engine::Canvas>();
  nested->sortingOrder = 99;  // ignored: it draws as part of the canvas it sits in
  MakeButton("in nested", {0, 0}, {120, 60}, nested->transform());

  auto top = [&] {
    engine::PointerHandler* h = ui.HandlerAt(Centre());
    return h ? h->name() : std::string();
  };
  EXPECT_EQ(top(), "high");
  high->SetEnabled(false);
  EXPECT_EQ(top(), "later");
  later->gameObject()->SetActive(false);
  EXPECT_EQ(top(), "base");
  // With "high" disabled and "later" hidden, this leaves only the tree of "low". The nested canvas
  // was added after that canvas's own button, so its button is on top there.
  canvas->SetEnabled(false);
  EXPECT_EQ(top(), "in nested");
  // Destroys the nested canvas too, as a child. The others are still switched off, so nothing
  // takes the press.
  engine::DestroyImmediate(low->gameObject());
  EXPECT_EQ(top(), "");
  high->SetEnabled(true);
  EXPECT_EQ(top(), "high");
}

TEST_F(PointerTest, InactiveAndDisabledButtonsTakeNoPress) {
  Button* hidden = MakeButton("hidden", {0, 0});
  hidden->gameObject()->SetActive(false);
  Button* off = MakeButton("off", {300, 0});
  off->interactable = false;
  EXPECT_EQ(ui.HandlerAt(Centre()), nullptr);
  // One touch for each button: the second lands on "off", whose centre is at 640 + 300 = 940.
  Input::TouchDown(1, Centre());
  Input::TouchDown(2, {940, 360});
  Frames(1);
  Input::TouchUp(1, Centre());
  Input::TouchUp(2, {940, 360});
  Frames(1);
  EXPECT_TRUE(log.empty());
}

TEST_F(PointerTest, JoystickAndButtonHeldByTwoFingersAtOnce) {
  auto* stickImage = Widget<Image>("stick", {-440, -200}, {200, 200});
  auto* handle = Widget<Image>("handle", {0, 0}, {80, 80}, stickImage->transform());
  auto* stick = stickImage->gameObject()->AddComponent<engine::Joystick>();
  stick->handle = handle->rectTransform();
  MakeButton("attack", {440, -200});
  // Window positions of the two widgets, from their offsets to the canvas centre: 640 - 440 = 200
  // and 360 - 200 = 160.
  const Vector2 stickCentre{200, 160}, buttonCentre{1080, 160};

  EXPECT_EQ(stick->Direction(), Vector2(0, 0)) << "untouched";
  Input::TouchDown(10, stickCentre);
  Input::TouchMove(10, stickCentre + Vector2(50, 0));
  Frames(1);
  // Full deflection is half the stick's width, 100 units, so 50 gives 0.5.
  EXPECT_NEAR(stick->Direction().x, 0.5f, 1e-5f);
  EXPECT_NEAR(stick->Direction().y, 0.f, 1e-5f);
  EXPECT_EQ(handle->rectTransform()->anchoredPosition(), Vector2(50, 0));

  Input::TouchDown(11, buttonCentre);
  Input::TouchMove(10, stickCentre + Vector2(0, 300));  // far out: length clamps to 1
  Frames(1);
  EXPECT_EQ(log, Log{"attack down"});
  EXPECT_NEAR(stick->Direction().x, 0.f, 1e-5f);
  EXPECT_NEAR(stick->Direction().y, 1.f, 1e-5f);

  Input::TouchUp(11, buttonCentre);
  Frames(1);
  EXPECT_EQ(log, (Log{"attack down", "attack up", "attack click"}));
  EXPECT_NEAR(stick->Direction().y, 1.f, 1e-5f) << "the other finger still steers";

  Input::TouchMove(10, stickCentre + Vector2(-300, -300));
  Frames(1);
  // Clamping shortens the vector but keeps its direction, so both parts of the diagonal are about
  // -0.7071.
  EXPECT_NEAR(stick->Direction().x, -std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(stick->Direction().y, -std::sqrt(0.5f), 1e-4f);
  Input::TouchUp(10, {0, 0});
  Frames(1);
  EXPECT_EQ(stick->Direction(), Vector2(0, 0));
  EXPECT_EQ(handle->rectTransform()->anchoredPosition(), Vector2(0, 0));
}

TEST_F(PointerTest, JoystickDeadZoneAndHidingResetIt) {
  auto* stick = Widget<Image>("stick", {0, 0}, {200, 200})->gameObject()->AddComponent<engine::Joystick>();
  stick->deadZone = 0.2f;
  Input::TouchDown(1, Centre() + Vector2(10, 10));
  Frames(1);
  // The offset (10, 10) has length 14.1 out of 100, or 0.14, which is inside the dead zone of 0.2.
  EXPECT_EQ(stick->Direction(), Vector2(0, 0));
  Input::TouchMove(1, Centre() + Vector2(-80, 0));
  Frames(1);
  // Measured from the stick's centre; from the point first pressed it would be -0.9. Past the dead
  // zone the value is not rescaled.
  EXPECT_NEAR(stick->Horizontal(), -0.8f, 1e-5f);
  stick->gameObject()->SetActive(false);
  // Reads zero straight after hiding, with no frame and no release of the touch.
  EXPECT_EQ(stick->Direction(), Vector2(0, 0));
}

TEST_F(PointerTest, ScrollListMovesByDragAndKeepsItsEnds) {
  auto* view = Widget<Image>("view", {0, 0}, {300, 200});
  auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
  engine::RectTransform* content = Rect("content", {0, 0}, {0, 0}, view->transform());
  content->anchorMin = {0, 1};
  content->anchorMax = {1, 1};
  content->pivot = {0.5f, 1};
  auto* list = content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  list->spacing = 10;
  scroll->content = content;
  std::vector<Button*> items;
  for (int i = 0; i < 8; ++i)
    items.push_back(MakeButton("item" + std::to_string(i), {0, 0}, {100, 40}, content->transform()));
  Frames(1);

  // 8 items of 40 with 7 gaps of 10: 390 tall, so 190 can scroll.
  EXPECT_FLOAT_EQ(content->rect().height, 390.f);
  engine::Rect first = items[0]->GetComponent<engine::RectTransform>()->worldRect();
  EXPECT_FLOAT_EQ(first.y + first.height, 460.f) << "first item at the view's top";
  EXPECT_FLOAT_EQ(first.width, 300.f) << "items stretch across the list";
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.f);
  // Item tops are 50 apart from y 460 down, so item4 spans 220 to 260. The point is on it, but the
  // view ends at 260.
  EXPECT_EQ(ui.HandlerAt({640, 230}), nullptr) << "items below the view are clipped";

  // A tap on an item clicks it.
  Input::TouchDown(1, {640, 440});
  Input::TouchUp(1, {640, 440});
  Frames(1);
  EXPECT_EQ(log, (Log{"item0 down", "item0 up", "item0 click"}));
  log.clear();

  // A drag that starts on an item scrolls instead of clicking.
  Input::TouchDown(2, {640, 300});
  Input::TouchMove(2, {640, 380});
  Frames(1);
  Input::TouchUp(2, {640, 380});
  Frames(1);
  EXPECT_EQ(log, (Log{"item3 down", "item3 up"}));
  EXPECT_NEAR(content->anchoredPosition().y, 80.f, 1e-3f);

  // A negative amount moves towards the end of the list, and the content's y grows until the limit
  // of 390 - 200 = 190.
  scroll->OnScroll({0, -100});  // far past the end: stops at the bottom
  Frames(1);
  EXPECT_NEAR(content->anchoredPosition().y, 190.f, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.f, 1e-5f);
  scroll->SetVerticalNormalizedPosition(1.f);
  EXPECT_NEAR(content->anchoredPosition().y, 0.f, 1e-3f);

  // This point is on item1, y 370 to 410, so the wheel has to pass through a button to reach the
  // list.
  Input::MoveMouse({640, 400});
  Input::ScrollMouse({0, -1});
  Frames(1);
  EXPECT_NEAR(content->anchoredPosition().y, 30.f, 1e-3f) << "the wheel over the list scrolls it";
}

// The press begins on the backdrop, x 140 to 340, so the button the finger ends on gets no down,
// no up and no click.
TEST_F(PointerTest, PressOnEmptySpaceDoesNotSlideOntoAButton) {
  MakeButton("pause", {0, 0});
  auto* backdrop = Widget<Image>("backdrop", {-400, 0}, {200, 200});
  backdrop->transform()->SetSiblingIndex(0);
  Input::TouchDown(1, {240, 360});
  Input::TouchMove(1, Centre());
  Input::TouchUp(1, Centre());
  Frames(1);
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace ui_test
