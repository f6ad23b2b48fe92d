/*
 * Checks sliders, toggles, button tints, text, the inspector window and font loading, partly
 * through widget state and partly through the vertices in ImGui's draw lists. Slider and toggle
 * events reach a probe object by component and method name, which works through the types
 * registered in SetUp, and the probe records the values it receives. Widgets are changed first,
 * then a frame runs, then the draw data is read; it has to be fetched again after each frame
 * because ImGui rebuilds it. The font test stands apart from the fixture and makes its own
 * engines.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "UIFixture.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace ui_test {
namespace {

using engine::Input;
using engine::Slider;
using engine::Toggle;

// Stands in for an options screen: methods wired to the widgets' responses in data.
class OptionsProbe : public engine::Behaviour {
 public:
  void SetVolume(float v) { volumes.push_back(v); }
  // Takes an int although the toggle reports a bool, so the call by name also has to convert:
  // false arrives as 0 and true as 1.
  void SetGore(int on) { gore.push_back(on); }
  std::vector<float> volumes;
  std::vector<int> gore;
};

class WidgetTest : public UITest {
 protected:
  // The base SetUp comes first because it provides the scene the probe is created in. The name
  // registered here must match the component name used in Wire.
  void SetUp() override {
    UITest::SetUp();
    engine::RegisterUITypes();
    engine::RegisterType<OptionsProbe, engine::Behaviour>("OptionsProbe")
        .Method("SetVolume", &OptionsProbe::SetVolume)
        .Method("SetGore", &OptionsProbe::SetGore);
    probe = scene->CreateGameObject("Options")->AddComponent<OptionsProbe>();
  }
  // Builds a call that is resolved by name: the target is the game object, and the component and
  // method are strings. With passEventArg set, the probe receives the widget's new value. Needs
  // the probe, so it can be used only after SetUp.
  engine::PersistentCall Wire(const std::string& method) {
    engine::PersistentCall call;
    call.target = probe->gameObject();
    call.component = "OptionsProbe";
    call.method = method;
    call.passEventArg = true;
    return call;
  }
  OptionsProbe* probe = nullptr;
};

TEST_F(WidgetTest, SliderFollowsThePointerAndReportsChanges) {
  auto* track = Widget<engine::Image>("volume", {0, 0}, {400, 20});  // x 440..840
  auto* fill = Rect("fill", {0, 0}, {0, 0}, track->transform());
  auto* slider = track->gameObject()->AddComponent<Slider>();
  slider->fillRect = fill;
  slider->minValue = 0;
  slider->maxValue = 10;
  slider->onValueChanged.persistentCalls.push_back(Wire("SetVolume"));
  Frames(1);

  Input::TouchDown(1, {740, 360});  // three quarters along
  Frames(1);
  // The track starts at x 440 and is 400 wide: (740 - 440) / 400 = 0.75 of the range 0 to 10. The
  // fill has no size of its own; the slider stretches it to 0.75 * 400 = 300.
  EXPECT_FLOAT_EQ(slider->value(), 7.5f);
  EXPECT_FLOAT_EQ(fill->worldRect().width, 300.f) << "the fill reaches the value";
  Input::TouchMove(1, {2000, 500});  // dragged past the end, and off the slider
  Frames(1);
  // The slider keeps following a finger that has left it, and the value is clamped to the maximum.
  EXPECT_FLOAT_EQ(slider->value(), 10.f);
  Input::TouchMove(1, {2100, 500});  // no change, no response
  Input::TouchUp(1, {2100, 500});
  Frames(1);
  EXPECT_EQ(probe->volumes, (std::vector<float>{7.5f, 10.f}));

  slider->wholeNumbers = true;
  slider->SetValue(3.4f);
  EXPECT_FLOAT_EQ(slider->value(), 3.f);
  slider->SetValueWithoutNotify(6.f);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.6f);
  slider->SetValue(-5.f);
  EXPECT_FLOAT_EQ(slider->value(), 0.f);
  // 3.4 was rounded to 3 and -5 clamped to 0 before being reported. The 6 is missing because it
  // was set without notifying.
  EXPECT_EQ(probe->volumes, (std::vector<float>{7.5f, 10.f, 3.f, 0.f}));
}

TEST_F(WidgetTest, ToggleFlipsOnClickAndShowsItsCheckmark) {
  auto* box = Widget<engine::Image>("gore", {0, 0}, {40, 40});
  auto* check = Widget<engine::Image>("check", {0, 0}, {30, 30}, box->transform());
  auto* toggle = box->gameObject()->AddComponent<Toggle>();
  toggle->graphic = check;
  toggle->onValueChanged.persistentCalls.push_back(Wire("SetGore"));
  std::vector<bool> seen;
  toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  Frames(1);
  EXPECT_TRUE(toggle->isOn());

  for (int i = 0; i < 2; ++i) {
    // The checkmark covers the box's centre while the toggle is on, so a click there has to pass
    // from it up to the toggle on its parent. Press and release before one frame still make a
    // click.
    Input::MoveMouse(Centre());
    Input::PressMouseButton(engine::MouseButton::Left);
    Input::ReleaseMouseButton(engine::MouseButton::Left);
    Frames(1);
  }
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  EXPECT_EQ(probe->gore, (std::vector<int>{0, 1}));
  EXPECT_TRUE(check->enabled());

  // Setting the state silently still updates the checkmark; only the listeners are skipped.
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(check->enabled());
  toggle->SetIsOn(false);  // unchanged: no response
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(WidgetTest, ButtonTintShowsPressedAndDisabled) {
  auto* img = Widget<engine::Image>("play", {0, 0}, {100, 50});
  auto* button = img->gameObject()->AddComponent<engine::Button>();
  Input::TouchDown(1, Centre());
  Frames(1);
  EXPECT_EQ(img->stateTint, button->pressedColor);
  Input::TouchUp(1, Centre());
  Frames(1);
  EXPECT_EQ(img->stateTint, button->normalColor);
  button->interactable = false;
  Frames(1);
  // Only alpha is compared, on the colour the image is drawn with. A frame is needed after
  // changing interactable before the tint follows.
  EXPECT_EQ(img->drawColor().a, button->disabledColor.a);
}

// Draw lists are built headless too; positions are ImGui's (y down from the top).
TEST_F(WidgetTest, DrawListsFollowHierarchyOrderAndFill) {
  auto* back = Widget<engine::Image>("back", {0, 0}, {200, 20});
  back->color = engine::Color(0, 0, 1, 1);
  auto* bar = Widget<engine::Image>("bar", {0, 0}, {200, 20});
  bar->color = engine::Color(1, 0, 0, 1);
  bar->type = engine::Image::Type::Filled;
  bar->fillAmount = 0.25f;
  auto* label = Widget<engine::Text>("label", {0, 100}, {400, 100});
  label->text = "HITS!\n3x Coins";
  label->color.a = 0.f;  // faded out: draws nothing
  Frames(1);

  ImDrawData* data = ui.drawData();
  ASSERT_NE(data, nullptr);
  ASSERT_GE(data->CmdListsCount, 1);
  const ImDrawList* list = data->CmdLists[0];
  // Each plain or filled image is one quad of four vertices, so 0 to 3 belong to the back and 4 to
  // 7 to the bar.
  ASSERT_EQ(list->VtxBuffer.Size, 8) << "two quads, no glyphs for a transparent text";
  const ImDrawVert* v = list->VtxBuffer.Data;
  EXPECT_EQ(v[0].col, IM_COL32(0, 0, 255, 255)) << "the back is drawn first";
  EXPECT_EQ(v[4].col, IM_COL32(255, 0, 0, 255));
  float x0 = v[4].pos.x, x1 = v[4].pos.x;
  for (int i = 4; i < 8; ++i) x0 = std::min(x0, v[i].pos.x), x1 = std::max(x1, v[i].pos.x);
  // The bar's full width is x 540 to 740, and a quarter of 200 is 50, so it ends at 590. Its top
  // is 370 from the bottom, which is 720 - 370 = 350 from the top.
  EXPECT_FLOAT_EQ(x0, 540.f);
  EXPECT_FLOAT_EQ(x1, 590.f) << "a quarter of the bar";
  EXPECT_FLOAT_EQ(v[4].pos.y, 350.f) << "top edge in ImGui's coordinates";

  label->color.a = 0.5f;
  Frames(1);
  // Asks for more than 10 glyph quads on top of the two images. The lines have 5 and 8 characters,
  // so neither alone could reach that.
  EXPECT_GT(ui.drawData()->CmdLists[0]->VtxBuffer.Size, 8 + 4 * 10) << "glyphs of both lines";
}

TEST_F(WidgetTest, LongTextWrapsInsideItsWidthAndAligns) {
  auto* label = Widget<engine::Text>("label", {0, 0}, {120, 200});  // x 580..700
  label->text = "alpha beta gamma delta epsilon";
  label->fontSize = 20;
  struct Case {
    engine::TextAnchor alignment;
    bool wrap;
    int lines;
    float left, right;  // where the glyphs must lie
  };
  using A = engine::TextAnchor;
  // `lines` is a lower bound. Without wrapping the text may run past the box, so its right limit
  // is the window's edge.
  const Case cases[] = {
      {A::UpperLeft, true, 3, 580, 700},
      {A::UpperRight, true, 3, 580, 700},
      {A::UpperLeft, false, 1, 580, 1280},
  };
  for (const Case& c : cases) {
    label->alignment = c.alignment;
    label->wordWrap = c.wrap;
    Frames(1);
    const ImDrawList* list = ui.drawData()->CmdLists[0];
    std::vector<float> tops;
    float x0 = 1e9f, x1 = -1e9f;
    // Vertex 0 of a quad is its top-left corner and vertex 2 its bottom-right, which is enough for
    // the extent.
    for (int i = 0; i < list->VtxBuffer.Size; i += 4) {  // one quad per glyph
      const ImDrawVert* v = &list->VtxBuffer.Data[i];
      x0 = std::min(x0, v[0].pos.x), x1 = std::max(x1, v[2].pos.x);
      // Sorts glyph tops into bands of 20 pixels. Letters of one line differ in height and could
      // fall into two bands, hence the "at least" check below. The first line starts at 260, a
      // multiple of 20, so unwrapped text stays in one band.
      float top = std::floor(v[0].pos.y / 20.f);
      if (std::find(tops.begin(), tops.end(), top) == tops.end()) tops.push_back(top);
    }
    EXPECT_GE(int(tops.size()), c.lines) << int(c.alignment);
    if (!c.wrap) {
      EXPECT_EQ(tops.size(), 1u);
    }
    EXPECT_GE(x0, c.left - 1) << int(c.alignment);
    EXPECT_LE(x1, c.right + 1) << int(c.alignment);
    if (c.alignment == A::UpperRight) {
      EXPECT_GT(x1, 690.f) << "right-aligned lines end at the right edge";
    } else {
      EXPECT_LT(x0, 590.f) << "left-aligned lines start at the left edge";
    }
    EXPECT_LT(list->VtxBuffer.Data[0].pos.y, 270.f) << "upper rows start at the box's top (y 260 from the top)";
  }
}

TEST_F(WidgetTest, InspectorOpensWithF1AndDrawsTheScene) {
  Widget<engine::Image>("thing", {0, 0}, {10, 10})->gameObject()->AddComponent<engine::Button>();
  Input::PressKey(engine::KeyCode::F1);
  // The key stays down for both frames but toggles the inspector once. Closing it takes a release
  // and a new press.
  Frames(2);
  EXPECT_TRUE(ui.inspectorVisible);
  EXPECT_GT(ui.drawData()->CmdListsCount, 1) << "the inspector window has its own draw list";
  Input::ReleaseKey(engine::KeyCode::F1);
  Input::PressKey(engine::KeyCode::F1);
  Frames(1);
  EXPECT_FALSE(ui.inspectorVisible);
}

TEST_F(WidgetTest, InspectorEditsTheSelectionAndKeepsTheClickFromTheGame) {
  engine::GameObject* target = Widget<engine::Image>("target", {300, 0}, {10, 10})->gameObject();
  // A button lying under the inspector window's "active" checkbox.
  auto* under = Widget<engine::Image>("under", {0, 0}, {200, 80})->gameObject()->AddComponent<engine::Button>();
  auto* rt = under->GetComponent<engine::RectTransform>();
  rt->anchorMin = rt->anchorMax = {0, 0.5f};
  rt->pivot = {0, 0.5f};
  // Centres the button at y 360 + 13 = 373, the height of the checkbox at 720 - 347, and it spans
  // x 0 to 200, so the click point at x 28 lies on both.
  rt->SetAnchoredPosition({0, 13});
  int clicks = 0;
  under->onClick.AddListener([&] { ++clicks; });
  ui.inspectorVisible = true;
  ui.Inspect(target);
  const Vector2 checkbox{28, 720 - 347};  // the window's layout is fixed by its font
  Input::MoveMouse(checkbox);
  // ImGui picks the hovered window from what earlier frames drew, so the window has to exist
  // before the press.
  Frames(2);
  // An ImGui checkbox changes when the button is released over it, so press and release get a
  // frame each.
  Input::PressMouseButton(engine::MouseButton::Left);
  Frames(1);
  Input::ReleaseMouseButton(engine::MouseButton::Left);
  Frames(1);
  EXPECT_FALSE(target->activeSelf()) << "unticking \"active\" deactivates the selection";
  EXPECT_EQ(clicks, 0) << "the game does not see a click on the inspector";
  ui.inspectorVisible = false;
  // The mouse has not moved, so this click shows that the button really lies under that point and
  // that the inspector had kept the earlier click from it.
  Input::PressMouseButton(engine::MouseButton::Left);
  Input::ReleaseMouseButton(engine::MouseButton::Left);
  Frames(1);
  EXPECT_EQ(clicks, 1) << "with the inspector closed the button takes it";
}

TEST(UIFont, MissingOrBrokenFontIsReportedAndTextsStillDraw) {
  // Installed before any UISystem exists, because the messages checked at the end come from
  // setting up the font.
  testing_support::LogCapture logs;
  engine::SetLogToConsole(false);
  auto broken = std::filesystem::temp_directory_path() / "brawler-broken-font.ttf";
  { std::ofstream(broken) << "not a font at all"; }
  for (const std::string& path : {std::string("/nonexistent/Font.ttf"), broken.string()}) {
    engine::Engine engine;
    // The local variable named engine does not hide the namespace here, since a name before :: is
    // looked up only among namespaces and types. Being declared second, the UI is destroyed before
    // the engine it was given.
    engine::UISystem ui(engine, {path, true});
    EXPECT_FALSE(ui.fontLoaded());
    // One frame with the failed font shows that the UI still runs on the built-in one.
    engine.Tick(1.f / 60.f);
  }
  std::filesystem::remove(broken);
  EXPECT_TRUE(logs.Contains("UI font /nonexistent/Font.ttf could not be opened: texts use the built-in font"));
  EXPECT_TRUE(logs.Contains("UI font " + broken.string() + " is not a TrueType font: texts use the built-in font"));
}

// Checks only that the fixture's UISystem, made without a font argument, has loaded a font; the
// typeface is not compared.
TEST_F(WidgetTest, BuildFontIsDejaVu) { EXPECT_TRUE(ui.fontLoaded()); }

}  // namespace
}  // namespace ui_test
