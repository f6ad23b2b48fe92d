// Widgets built from a prefab file: their data fields load, references and
// response lists resolve, and the loaded widgets lay out and take pointers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "UIFixture.h"
#include "platform/core/Prefab.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace ui_test {
namespace {

using engine::Input;

// Stands in for game code that a button calls by name. It is reached through the type and method
// names registered in SetUp, which must match the strings in the prefab's onClick entry.
class PauseProbe : public engine::Behaviour {
 public:
  void TogglePause() { ++pauses; }
  int pauses = 0;
};

// References are paths from the prefab's root, such as "Volume/Fill", paired with a component
// type. The label covers the whole Pause button, and its "raycastTarget": false is what lets a
// touch pass through to the button beneath.
const char* kHud = R"({
  "name": "HUD",
  "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
  "children": [
    {"name": "Health", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
       "anchoredPosition": [20, -20], "sizeDelta": [160, 20]},
      {"type": "Image", "color": [1, 0, 0, 1], "imageType": "Filled", "fillAmount": 0.25}]},
    {"name": "Pause", "components": [
      {"type": "RectTransform", "sizeDelta": [100, 50]},
      {"type": "Image"},
      {"type": "PauseProbe"},
      {"type": "Button", "interactable": true,
       "onClick": [{"target": "Pause", "component": "PauseProbe", "method": "TogglePause"}]}],
     "children": [{"name": "Label", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "Text", "text": "Pause", "alignment": "MiddleCenter", "raycastTarget": false}]}]},
    {"name": "Volume", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, -100], "sizeDelta": [200, 20]},
      {"type": "Image"},
      {"type": "Slider", "minValue": 0, "maxValue": 2, "value": 1.5,
       "fillRect": {"ref": "Volume/Fill", "component": "RectTransform"}}],
     "children": [{"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
    {"name": "Portrait", "components": [
      {"type": "RectTransform", "anchoredPosition": [300, 0], "sizeDelta": [64, 64]},
      {"type": "RawImage", "uvRect": {"x": 0.5, "y": 0, "width": 0.5, "height": 1}}]},
    {"name": "Gore", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, 100], "sizeDelta": [40, 40]},
      {"type": "Toggle", "isOn": false, "graphic": {"ref": "Gore/Check", "component": "Image"}}],
     "children": [{"name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}
  ]
})";

class UIDataTest : public UITest {
 protected:
  // The types and their fields have to be registered before a test loads the folder, since the
  // loader finds "PauseProbe" and "TogglePause" by name.
  void SetUp() override {
    UITest::SetUp();
    engine::RegisterUIFields();
    engine::RegisterType<PauseProbe, engine::Behaviour>("PauseProbe").Method("TogglePause", &PauseProbe::TogglePause);
    std::filesystem::create_directories(dataDir / "assets/prefabs");
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a database reads it.
    std::ofstream(dataDir / "assets/prefabs/hud.json") << kHud;
  }
};

TEST_F(UIDataTest, PrefabOfWidgetsLoadsLaysOutAndTakesPointers) {
  testing_support::LogCapture log;
  engine::AssetDatabase db(dataDir / "assets");
  // A failed load reports the first logged line as the reason. The empty check is needed because a
  // load could fail without logging.
  ASSERT_EQ(db.LoadAll(), 0) << (log.lines().empty() ? "" : log.lines().front());
  // The key is the file's path below the assets folder without its extension.
  engine::Prefab* prefab = db.FindPrefab("prefabs/hud");
  ASSERT_NE(prefab, nullptr);
  engine::GameObject* hud = engine::Instantiate(*prefab, canvas->transform());
  // One frame lets the new widgets lay themselves out before their rects are read.
  Frames(1);

  auto* health = hud->transform()->Find("Health")->gameObject()->GetComponent<engine::Image>();
  EXPECT_EQ(health->type, engine::Image::Type::Filled);
  EXPECT_FLOAT_EQ(health->fillAmount, 0.25f);
  engine::Rect r = health->rectTransform()->worldRect();
  EXPECT_FLOAT_EQ(r.x, 20.f);
  // The bar's top edge is 20 below the canvas top: 720 - 20 = 700.
  EXPECT_FLOAT_EQ(r.y + r.height, 700.f) << "pinned under the top-left corner";

  auto* label = hud->transform()->Find("Pause/Label")->gameObject()->GetComponent<engine::Text>();
  EXPECT_EQ(label->alignment, engine::TextAnchor::MiddleCenter);
  auto* slider = hud->transform()->Find("Volume")->gameObject()->GetComponent<engine::Slider>();
  EXPECT_FLOAT_EQ(slider->value(), 1.5f);
  // 1.5 on a range from 0 to 2 is three quarters, and three quarters of the 200 wide track is 150.
  // A range or reference that failed to load would give another width.
  EXPECT_NEAR(slider->fillRect->worldRect().width, 150.f, 1e-3f) << "the fill shows the loaded value";
  auto* gore = hud->transform()->Find("Gore")->gameObject()->GetComponent<engine::Toggle>();
  EXPECT_FALSE(gore->isOn());
  // This needs both the reference to "Gore/Check" to resolve and the loaded state to be applied to
  // it; loading isOn alone would leave the mark showing.
  EXPECT_FALSE(gore->graphic->enabled()) << "the check mark is hidden while off";

  // Press and release both come before the next frame and must still count as one click. The Pause
  // button sets no anchored position, so it sits at the centre, where the finger lands.
  Input::TouchDown(1, Centre());
  Input::TouchUp(1, Centre());
  Frames(1);
  EXPECT_EQ(hud->transform()->Find("Pause")->gameObject()->GetComponent<PauseProbe>()->pauses, 1)
      << "the wired click reaches its target through the label";
  auto* portrait = hud->transform()->Find("Portrait")->gameObject()->GetComponent<engine::RawImage>();
  EXPECT_EQ(portrait->uvRect, (engine::Rect{0.5f, 0, 0.5f, 1}));

  // The inspector shows every loaded widget's fields.
  ui.inspectorVisible = true;
  // Each of the HUD's direct children is inspected for a frame, so a field that the inspector
  // cannot show would leave a line in the log.
  for (int i = 0; i < hud->transform()->childCount(); ++i) {
    ui.Inspect(hud->transform()->GetChild(i)->gameObject());
    Frames(1);
  }
  // The log has been captured since before the load, so this covers loading, layout, the click and
  // the inspector together. front() is evaluated only when the check fails, and then there is a
  // line to show.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

}  // namespace
}  // namespace ui_test
