/*
 * Checks where rectangles end up once anchors, pivot, size, canvas scale and parent transforms are
 * combined, and how much of a filled image is left. Each test builds widgets with the fixture's
 * helpers under a 1280x720 canvas, then compares worldRect, or the image's local rectangle, with
 * numbers worked out by hand. Changes to a RectTransform or its transform are read back at once,
 * while a change to the window size or to the canvas's match value is followed by a frame before
 * anything is read.
 */
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "platform/core/Prefab.h"
#include "platform/ui/Image.h"

namespace ui_test {
namespace {

using engine::Rect;
using engine::RectTransform;

// Uses EXPECT rather than ASSERT, so one call reports every wrong side, and `what` tells the rows
// of a table apart. The tolerance of a thousandth of a unit absorbs float rounding.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
  EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

TEST_F(UITest, AnchorsPivotAndSizePlaceTheRectangle) {
  struct Case {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    engine::Rect want;  // window units, origin bottom-left
  };
  // The left and bottom edges are anchor point plus position minus pivot times size. Top-right
  // corner: 1280 - 10 - 100 = 1170 and 720 - 10 - 100 = 610. Where the anchors differ, size is
  // added to the span between them: 1280 - 40 = 1240 wide, and half of the missing 40 is the left
  // margin of 20.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
      {"offset from centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {150, -100}, {100, 50}, {740, 235, 100, 50}},
      {"bottom-left corner, pivot at its own corner", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {200, 40}, {20, 30, 200, 40}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}, {1170, 610, 100, 100}},
      {"stretched full screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1240, 700}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 640, 1280, 80}},
  };
  for (const Case& c : cases) {
    RectTransform* rt = Rect(c.what, {0, 0}, {0, 0});
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.size;
    rt->SetAnchoredPosition(c.position);
    ExpectRect(rt->worldRect(), c.want, c.what);
  }
}

TEST_F(UITest, CanvasScalesTheReferenceResolutionToTheWindow) {
  RectTransform* corner = Rect("corner", {20, 30}, {200, 40});
  corner->anchorMin = corner->anchorMax = corner->pivot = {0, 0};
  corner->SetAnchoredPosition({20, 30});
  RectTransform* full = Rect("full", {0, 0}, {0, 0});
  full->anchorMin = {0, 0};
  full->anchorMax = {1, 1};

  // The window size is static state shared between tests; the fixture sets it back to 1280x720
  // before and after each one.
  engine::Screen::width = 2560;
  engine::Screen::height = 1440;
  Frames(1);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.f);
  ExpectRect(corner->worldRect(), {40, 60, 400, 80}, "doubled window");
  ExpectRect(full->worldRect(), {0, 0, 2560, 1440}, "stretched follows the window");
  EXPECT_EQ(corner->anchoredPosition(), Vector2(20, 30)) << "layout values stay in canvas units";

  // A wider window: the scale blends both ratios (1.5 and 1) half and half.
  engine::Screen::width = 1920;
  engine::Screen::height = 720;
  Frames(1);
  // The blend is geometric: sqrt(1920/1280 * 720/720) is about 1.2247, where a plain average would
  // give 1.25.
  EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(1.5f), 1e-4f);
  ExpectRect(full->worldRect(), {0, 0, 1920, 720}, "stretched fills a wide window");
  // At 1 only the height ratio counts, 720/720, so the canvas becomes 1920 units wide instead of
  // being scaled up.
  canvas->matchWidthOrHeight = 1.f;
  Frames(1);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.f);
  EXPECT_NEAR(canvas->size().x, 1920.f, 1e-3f);
}

TEST_F(UITest, NestedRectanglesAndScaleCompose) {
  RectTransform* panel = Rect("panel", {100, 0}, {400, 200});
  RectTransform* child = Rect("child", {0, 0}, {0, 20}, panel->transform());
  child->anchorMin = {0, 1};
  child->anchorMax = {1, 1};
  child->pivot = {0.5f, 1};
  child->SetAnchoredPosition({0, -10});
  // The panel spans x 540 to 940 and y 260 to 460. The child's top is 10 below 460 and it is 20
  // high, so its bottom is at 430.
  ExpectRect(child->worldRect(), {540, 430, 400, 20}, "strip along the panel's top");
  panel->transform()->SetLocalScale({0.5f, 0.5f, 1});
  // Distances from the panel's pivot at (740, 360) halve: 70 above it becomes 35, giving y 395,
  // and 200 to the left becomes 100, giving x 640.
  ExpectRect(child->worldRect(), {640, 395, 200, 10}, "scaled about the panel's pivot");
}

TEST_F(UITest, MovingTheTransformMovesTheAnchoredPosition) {
  // A popup placed at a projected screen point, then nudged by anchored position.
  RectTransform* popup = Rect("popup", {0, 0}, {100, 40});
  popup->transform()->SetPosition({900, 500, 0});
  // The popup is anchored to the canvas centre: 900 - 640 = 260 and 500 - 360 = 140.
  EXPECT_EQ(popup->anchoredPosition(), Vector2(260, 140));
  popup->SetAnchoredPosition(popup->anchoredPosition() + Vector2(0, 100));
  EXPECT_EQ(Vector2(popup->transform()->position()), Vector2(900, 600));
  Frames(1);
  EXPECT_EQ(Vector2(popup->transform()->position()), Vector2(900, 600)) << "the layout pass keeps it there";
}

TEST_F(UITest, RuntimeCopyOfAnInactiveTemplateKeepsItsLayout) {
  // A bar with an inactive template piece, copied as a child at run time.
  RectTransform* bar = Rect("bar", {0, 0}, {160, 20});
  bar->pivot = {0, 0.5f};
  RectTransform* piece = Rect("piece", {0, 0}, {160, 20}, bar->transform());
  piece->anchorMin = piece->anchorMax = {0, 0.5f};
  piece->pivot = {0, 0.5f};
  piece->SetAnchoredPosition({0, 3});
  piece->gameObject()->AddComponent<engine::Image>()->type = engine::Image::Type::Filled;
  piece->gameObject()->SetActive(false);

  engine::GameObject* copy = engine::Instantiate(*piece->gameObject(), bar->transform());
  copy->SetActive(true);
  auto* rt = copy->GetComponent<RectTransform>();
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 3));
  copy->transform()->SetLocalScale({copy->transform()->localScale().x, 1, 0});
  rt->SetAnchoredPosition({0.25f * 160.f, rt->anchoredPosition().y});
  copy->GetComponent<engine::Image>()->fillAmount = 0.5f;
  Frames(1);
  // The bar's pivot is on its left edge, so that edge is at x 640, and the copy starts a quarter
  // of 160 further on. Its half fill does not narrow worldRect, which stays 160 wide.
  ExpectRect(rt->worldRect(), {640 + 40, 363 - 10, 160, 20}, "copy placed where the bar ends");
  EXPECT_TRUE(rt->ContainsScreenPoint({700, 360})) << "a flattened z scale still hit-tests";
  // The inactive template still counts as a child next to its copy.
  EXPECT_EQ(bar->transform()->childCount(), 2);
}

TEST_F(UITest, FillAmountCutsTheImageFromItsOrigin) {
  auto* img = Widget<engine::Image>("fill", {0, 0}, {200, 20});
  img->type = engine::Image::Type::Filled;
  struct Case {
    float amount;
    int origin;
    engine::Image::FillMethod method;
    engine::Rect want;  // local, pivot at the centre
  };
  using M = engine::Image::FillMethod;
  // Amounts outside 0 to 1 are clamped, so 1.7 fills the image and -1 leaves zero width. Origin 1
  // fills from the right: a quarter of 200 is 50, so the piece starts at 100 - 50 = 50.
  const Case cases[] = {
      {1.f, 0, M::Horizontal, {-100, -10, 200, 20}},  {0.25f, 0, M::Horizontal, {-100, -10, 50, 20}},
      {0.25f, 1, M::Horizontal, {50, -10, 50, 20}},   {0.f, 0, M::Horizontal, {-100, -10, 0, 20}},
      {1.7f, 0, M::Horizontal, {-100, -10, 200, 20}}, {-1.f, 0, M::Horizontal, {-100, -10, 0, 20}},
      {0.5f, 0, M::Vertical, {-100, -10, 200, 10}},
  };
  for (const Case& c : cases) {
    img->fillAmount = c.amount;
    img->fillOrigin = c.origin;
    img->fillMethod = c.method;
    ExpectRect(img->FilledLocalRect(), c.want, "fill " + std::to_string(c.amount));
  }
  img->type = engine::Image::Type::Simple;
  img->fillAmount = 0.25f;
  ExpectRect(img->FilledLocalRect(), {-100, -10, 200, 20}, "a simple image ignores the fill");
}

}  // namespace
}  // namespace ui_test
