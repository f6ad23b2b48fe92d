// Draws a canvas holding every widget into a real window (Xvfb in CI) and
// checks that each shows where its layout puts it. Skipped without a display.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "UIFixture.h"
#include "platform/render/Window.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIGL.h"

namespace ui_test {
namespace {

using engine::Color;
using engine::Image;
using engine::Input;
using engine::RectTransform;

// Channels are plain ints from 0 to 255, so EXPECT_NEAR can subtract them without wrapping. Alpha
// is read back with the rest but never compared.
struct Pixel {
  int r, g, b;
};

// Each frame runs in a fixed order: the clear at order 0, the UI's own drawing, then the readback
// at order 990 into `pixels`. The checks look only at that copy, so a test has to run at least one
// frame before it calls At or Save.
class ScreenshotTest : public UITest {
 protected:
  // GTEST_SKIP returns from here at once and the test body is not run, but TearDown still is. That
  // is why TearDown tests `window` before it undoes the later steps.
  void SetUp() override {
    UITest::SetUp();
    std::string error;
    window = engine::Window::Open({"ui screenshot", 1280, 720, false, false}, &error);
    if (!window) GTEST_SKIP() << "no display: " << error;
    window->Attach(engine);
    // The tests name absolute pixels of a 1280 by 720 screen, so another width would move
    // everything anchored to the centre or the right edge.
    ASSERT_EQ(engine::Screen::width, 1280);
    ASSERT_TRUE(engine::StartUIGL(ui));
    clearId = engine.AddSystem(
        engine::FramePhase::Render,
        [] {
          glViewport(0, 0, engine::Screen::width, engine::Screen::height);
          glClearColor(0, 0, 0, 1);
          glClear(GL_COLOR_BUFFER_BIT);
        },
        0);
    readId = engine.AddSystem(
        engine::FramePhase::Render,
        [this] {
          // The cast comes first so that the whole product is computed in size_t: 1280 * 720 * 4 =
          // 3,686,400 bytes. After the first frame the size stays the same and the resize costs
          // nothing.
          pixels.resize(size_t(engine::Screen::width) * engine::Screen::height * 4);
          // Rows must be packed without padding, because At works out its offsets from the width
          // alone.
          glPixelStorei(GL_PACK_ALIGNMENT, 1);
          glReadPixels(0, 0, engine::Screen::width, engine::Screen::height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        },
        990);
  }
  void TearDown() override {
    if (window) {
      // The systems go first because the readback captures this fixture. The texture and the UI's
      // GL side are released next, while the window's context still exists, and the window goes
      // last.
      engine.RemoveSystem(clearId);
      engine.RemoveSystem(readId);
      if (texture) glDeleteTextures(1, &texture);
      engine::StopUIGL(ui);
      window.reset();
    }
    UITest::TearDown();
  }

  // Read back rows run from the bottom, like the UI's own coordinates.
  Pixel At(int x, int y) const {
    // Four bytes per pixel, row after row: (640, 360) starts at (360 * 1280 + 640) * 4 =
    // 1,845,760. Nothing is range-checked, so x and y must lie on the screen.
    const unsigned char* p = &pixels[(size_t(y) * engine::Screen::width + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // The tolerance of 3 absorbs the rounding of float colours to bytes; 0.3 * 255 = 76.5, for
  // example, may come back as 76 or 77.
  void ExpectPixel(int x, int y, Pixel want, const std::string& what) const {
    Pixel got = At(x, y);
    EXPECT_NEAR(got.r, want.r, 3) << what << " at " << x << "," << y;
    EXPECT_NEAR(got.g, want.g, 3) << what << " at " << x << "," << y;
    EXPECT_NEAR(got.b, want.b, 3) << what << " at " << x << "," << y;
  }
  void Save(const std::string& name) const {
    std::filesystem::path dir = BRAWLER_TEST_OUTPUT_DIR;
    // The PNG writer does not create folders, so the directory has to exist first. An existing one
    // is no error.
    std::filesystem::create_directories(dir);
    const int w = engine::Screen::width, h = engine::Screen::height;
    // PNG rows run from the top.
    stbi_flip_vertically_on_write(1);
    stbi_write_png((dir / name).string().c_str(), w, h, 4, pixels.data(), w * 4);
  }

  // Both anchors meet in one point, so the rect keeps its own size whatever its parent's is, and
  // `position` is the offset from that point to the pivot. Anchor and pivot {0, 1} with {20, -20}
  // and a size of 400 by 30 cover x 20 to 420 and y 670 to 700.
  RectTransform* Place(RectTransform* rt, Vector2 anchor, Vector2 pivot, Vector2 position) {
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->SetAnchoredPosition(position);
    return rt;
  }
  Image* Box(const std::string& name, Vector2 size, Color color, engine::Transform* parent = nullptr) {
    auto* img = Widget<Image>(name, {0, 0}, size, parent);
    img->color = color;
    return img;
  }

  std::unique_ptr<engine::Window> window;
  // RGBA bytes of the latest frame, bottom row first; empty until a frame has run.
  std::vector<unsigned char> pixels;
  // 0 means that no texture was made, so TearDown has nothing to delete.
  GLuint texture = 0;
  int clearId = 0, readId = 0;
};

TEST_F(ScreenshotTest, CanvasWithEveryWidgetDrawsEachWhereItBelongs) {
  auto* back = Box("background", {0, 0}, Color(0.1f, 0.1f, 0.1f, 1));
  // With the anchors in opposite corners, the size of {0, 0} means no margin, so the box fills the
  // screen. Its grey differs from the black clear, which tells a drawn background from a missing
  // one.
  back->rectTransform()->anchorMin = {0, 0};
  back->rectTransform()->anchorMax = {1, 1};

  // Health bar in the top-left corner, half full.
  Place(Box("bar back", {400, 30}, Color(0.3f, 0, 0, 1))->rectTransform(), {0, 1}, {0, 1}, {20, -20});
  Image* fill = Box("bar fill", {400, 30}, Color(1, 0, 0, 1));
  Place(fill->rectTransform(), {0, 1}, {0, 1}, {20, -20});
  fill->type = Image::Type::Filled;
  // Half of the 400 pixels leaves red from x 20 to 220. The checks sample the middle of each half,
  // 120 and 320.
  fill->fillAmount = 0.5f;

  // A textured raw image in the top-right corner: left texels blue, right yellow.
  const unsigned char texels[] = {0, 0, 255, 255, 255, 255, 0, 255};
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Nearest filtering keeps the two texels from blending, so each half has one pure colour. The
  // default minifying filter would also need mipmaps, which this texture doesn't have.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  auto* raw = Widget<engine::RawImage>("portrait", {0, 0}, {100, 100});
  raw->texture = texture;
  // Covers x 1160 to 1260 and y 600 to 700, with the texels meeting at x 1210.
  Place(raw->rectTransform(), {1, 1}, {1, 1}, {-20, -20});

  // Two centred lines of white text under the top edge.
  auto* text = Widget<engine::Text>("title", {0, 0}, {400, 120});
  // The box spans x 440 to 840 and y 560 to 680; the glyph scan below uses the same bounds.
  Place(text->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0, -40});
  text->text = "TOP\nBOTTOM";
  text->fontSize = 40;
  text->alignment = engine::TextAnchor::MiddleCenter;

  // A button in the middle, held down by a finger.
  Image* buttonImage = Box("button", {200, 80}, Color(0, 0, 1, 1));
  buttonImage->gameObject()->AddComponent<engine::Button>();

  // A slider at a quarter, and a toggle that is on.
  Image* track = Box("slider", {400, 20}, Color(0.5f, 0.5f, 0.5f, 1));
  track->rectTransform()->SetAnchoredPosition({0, -150});
  Image* sliderFill = Box("slider fill", {0, 0}, Color(1, 1, 0, 1), track->transform());
  auto* slider = track->gameObject()->AddComponent<engine::Slider>();
  // The slider sizes this rect from its value, which is why the fill was made with no size. The
  // track runs from x 440 to 840, so a quarter ends the fill at 540.
  slider->fillRect = sliderFill->rectTransform();
  slider->SetValue(0.25f);
  Image* box = Box("toggle", {40, 40}, Color(1, 1, 1, 1));
  box->rectTransform()->SetAnchoredPosition({300, -150});
  Image* check = Box("check", {30, 30}, Color(0, 0, 0, 1), box->transform());
  // The toggle's state is not set here, so the check mark is expected because a new toggle starts
  // on. The mark covers x 925 to 955 inside a box from 920 to 960, which leaves 922 showing the
  // box alone.
  auto* toggle = box->gameObject()->AddComponent<engine::Toggle>();
  toggle->graphic = check;

  // A scrolling list on the left: six items of 60, only the top 200 showing.
  Image* view = Box("list", {200, 200}, Color(0.2f, 0.2f, 0.2f, 1));
  Place(view->rectTransform(), {0, 0.5f}, {0, 0.5f}, {20, 0});
  auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
  RectTransform* content = Rect("content", {0, 0}, {0, 0}, view->transform());
  // The content hangs from the view's top edge and takes its width, so the items stack downwards
  // from y 460: the first fills 400 to 460, the second 340 to 400. The fourth spans 220 to 280 and
  // crosses the view's lower edge at 260, so a sample at 255 would be magenta without clipping.
  content->anchorMin = {0, 1};
  content->anchorMax = {1, 1};
  content->pivot = {0.5f, 1};
  content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  scroll->content = content;
  for (int i = 0; i < 6; ++i)
    Box("item" + std::to_string(i), {0, 60}, i % 2 ? Color(1, 0, 1, 1) : Color(0, 1, 1, 1), content->transform());

  // The joystick in the bottom-left corner, pushed right by another finger.
  Image* pad = Box("joystick", {200, 200}, Color(0.4f, 0.4f, 0.4f, 1));
  Place(pad->rectTransform(), {0, 0}, {0, 0}, {40, 40});
  Image* knob = Box("knob", {80, 80}, Color(1, 1, 1, 1), pad->transform());
  auto* stick = pad->gameObject()->AddComponent<engine::Joystick>();
  stick->handle = knob->rectTransform();

  // Different finger ids let the button and the stick be held at the same time. The second finger
  // lands on the pad's centre, (140, 140), and moves 50 to the right; against the pad's half width
  // of 100 that gives the 0.5 expected of Horizontal.
  Input::TouchDown(1, {640, 360});
  Input::TouchDown(2, {140, 140});
  Input::TouchMove(2, {190, 140});
  Frames(2);
  // At would index into an empty vector if the readback had never run.
  ASSERT_FALSE(pixels.empty());
  Save("ui_every_widget.png");

  const Pixel dark{26, 26, 26};
  ExpectPixel(120, 685, {255, 0, 0}, "filled half of the health bar");
  ExpectPixel(320, 685, {77, 0, 0}, "empty half shows the bar's back");
  ExpectPixel(1185, 650, {0, 0, 255}, "left texel of the raw image");
  ExpectPixel(1235, 650, {255, 255, 0}, "right texel of the raw image");
  ExpectPixel(1150, 650, dark, "left of the raw image");
  // The tint multiplies the image's colour: 255 times about 0.78 gives 199.
  ExpectPixel(640, 360, {0, 0, 199}, "held button shows its pressed tint");
  ExpectPixel(500, 210, {255, 255, 0}, "slider fill up to a quarter");
  ExpectPixel(700, 210, {128, 128, 128}, "slider track past the value");
  ExpectPixel(940, 210, {0, 0, 0}, "toggle's check mark");
  ExpectPixel(922, 210, {255, 255, 255}, "toggle's box around it");
  ExpectPixel(120, 430, {0, 255, 255}, "first list item");
  ExpectPixel(120, 370, {255, 0, 255}, "second list item");
  ExpectPixel(120, 255, dark, "list items below the view are clipped");
  ExpectPixel(190, 140, {255, 255, 255}, "joystick knob follows the finger");
  ExpectPixel(90, 140, {102, 102, 102}, "joystick pad behind the knob");
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);

  // The text: white glyphs only inside its box, in two bands (one per line).
  std::vector<int> litRows;
  int outside = 0;
  // The scan takes in the text box and 40 pixels on every side, so glyphs that spill over are
  // counted too.
  for (int y = 520; y < 720; ++y)
    for (int x = 400; x < 880; ++x) {
      // Requiring both red and blue passes over the dim edges of glyphs and the dark red end of
      // the health bar, which reaches into the scan up to x 420.
      if (At(x, y).r < 200 || At(x, y).b < 200) continue;
      bool inBox = x >= 440 && x < 840 && y >= 560 && y < 680;
      if (!inBox) {
        ++outside;
      } else if (litRows.empty() || litRows.back() != y) {
        litRows.push_back(y);
      }
    }
  EXPECT_EQ(outside, 0);
  ASSERT_FALSE(litRows.empty());
  int bands = 1;
  // Rows were added in rising order, once each, so a jump of more than 1 starts a new band: 590,
  // 591, 630 makes two. Capital letters have no separate dots that could split a line.
  for (size_t i = 1; i < litRows.size(); ++i)
    if (litRows[i] > litRows[i - 1] + 1) ++bands;
  EXPECT_EQ(bands, 2) << "two lines of text";
  EXPECT_NEAR((litRows.front() + litRows.back()) / 2.f, 620.f, 8.f) << "centred in its box";

  // Released, the button and stick return to rest.
  Input::TouchUp(1, {640, 360});
  Input::TouchUp(2, {190, 140});
  Frames(1);
  ExpectPixel(640, 360, {0, 0, 255}, "released button");
  // At rest the knob covers x 100 to 180, so 190 shows the pad again.
  ExpectPixel(190, 140, {102, 102, 102}, "joystick knob back in the centre");
  ExpectPixel(140, 140, {255, 255, 255}, "joystick knob at rest");
}

TEST_F(ScreenshotTest, InspectorWindowDrawsOverTheCanvas) {
  auto* back = Box("background", {0, 0}, Color(0.1f, 0.1f, 0.1f, 1));
  back->rectTransform()->anchorMin = {0, 0};
  back->rectTransform()->anchorMax = {1, 1};
  Image* button = Box("button", {200, 80}, Color(0, 0, 1, 1));
  button->gameObject()->AddComponent<engine::Button>();
  // Choosing an object does not open the inspector; the first count below relies on that.
  ui.Inspect(button->gameObject());
  Frames(1);
  // The window's top-left area, 10 pixels in from the screen's top-left corner.
  auto changed = [&] {
    // Samples every fourth pixel, 95 by 95 = 9025 in all, and counts those that are not background
    // grey. The button starts at x 540, outside this area, so it adds nothing.
    int n = 0;
    for (int y = 720 - 400; y < 720 - 20; y += 4)
      for (int x = 20; x < 400; x += 4)
        if (At(x, y).r != 26 || At(x, y).g != 26 || At(x, y).b != 26) ++n;
    return n;
  };
  EXPECT_EQ(changed(), 0) << "hidden at first";
  ExpectPixel(640, 360, {0, 0, 255}, "the very first frame shows the UI");
  Input::PressKey(engine::KeyCode::F1);
  Frames(2);
  Save("ui_inspector.png");
  EXPECT_GT(changed(), 1000) << "the inspector window covers the corner";
  ExpectPixel(640, 360, {0, 0, 255}, "the game's UI still draws beside it");
}

}  // namespace
}  // namespace ui_test
