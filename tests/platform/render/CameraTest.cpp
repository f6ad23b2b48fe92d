// Camera projections: where world points land on screen, and back.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;

// Places a camera in an 800 by 600 screen and checks where world points land in pixels, with known
// numbers for perspective, orthographic and turned views. The axes it pins down are +X to the
// right, +Y up and +Z ahead, with pixel (0, 0) at the bottom left and z holding the distance along
// the view. SetUp changes the global Screen size and TearDown puts it back. The last test covers
// which camera Camera::main() picks.
class CameraTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::width = 800;
    Screen::height = 600;
    GameObject* go = scene->CreateGameObject("Main Camera");
    go->tag = "MainCamera";
    cam = go->AddComponent<Camera>();
    // At 90 degrees the half height of the view equals the distance, since the tangent of 45
    // degrees is 1, which keeps the expected pixels easy to work out.
    cam->fieldOfView = 90.f;
  }
  void TearDown() override {
    // Screen is global, so the small size would otherwise carry over into later tests.
    Screen::width = 1280;
    Screen::height = 720;
    EngineTest::TearDown();
  }
  Camera* cam = nullptr;
};

struct ScreenCase {
  const char* what;
  Vector3 world;
  Vector3 screen;  // expected pixels and depth
};

TEST_F(CameraTest, WorldToScreenPointAtOrigin) {
  // With a 90 degree vertical view, 10 units ahead the view is 20 units high and 20 * 4/3 wide.
  const float halfW = 10.f * 800.f / 600.f;
  // At depth 20 the half height is 20, so y = 5 is a quarter of the way up from the centre: 300 +
  // 0.25 * 300 = 375. Half left is half of 400 pixels from the centre, at 200.
  const ScreenCase cases[] = {
      {"straight ahead", {0, 0, 10}, {400, 300, 10}},     {"top edge", {0, 10, 10}, {400, 600, 10}},
      {"bottom edge", {0, -10, 10}, {400, 0, 10}},        {"right edge (+X is right)", {halfW, 0, 10}, {800, 300, 10}},
      {"half left", {-halfW / 2, 0, 10}, {200, 300, 10}}, {"twice as far, a quarter up", {0, 5, 20}, {400, 375, 20}},
  };
  for (const ScreenCase& c : cases) {
    Vector3 s = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 0.05f) << c.what;
    EXPECT_NEAR(s.y, c.screen.y, 0.05f) << c.what;
    EXPECT_NEAR(s.z, c.screen.z, 1e-4f) << c.what;
  }
}

TEST_F(CameraTest, PointsBehindTheCameraHaveNegativeDepth) {
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0.f);
  // The depth keeps its sign and size behind the camera, so callers can tell such points by z
  // alone.
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, -5}).z, -5.f, 1e-4f);
}

TEST_F(CameraTest, FollowsItsObjectsPose) {
  // A top-down camera, as the game's rig: up 10, pitched 90 degrees to look straight down.
  cam->transform()->SetPosition({3, 10, 4});
  // A positive pitch turns the view from +Z down towards -Y, so the point 10 below lands in the
  // centre at depth 10.
  cam->transform()->SetEulerAngles({90, 0, 0});
  Vector3 below = cam->WorldToScreenPoint({3, 0, 4});
  EXPECT_NEAR(below.x, 400, 0.05f);
  EXPECT_NEAR(below.y, 300, 0.05f);
  EXPECT_NEAR(below.z, 10, 1e-3f);
  // Looking down with the camera's up along +Z, points farther along +Z are higher on screen.
  EXPECT_GT(cam->WorldToScreenPoint({3, 0, 6}).y, 300);
  // Two units right at depth 10, where the half width is 13.33, is about 60 pixels right of the
  // centre.
  EXPECT_GT(cam->WorldToScreenPoint({5, 0, 4}).x, 400);

  cam->transform()->SetPosition({0, 0, 0});
  cam->transform()->SetEulerAngles({0, 90, 0});  // now facing +X
  EXPECT_NEAR(cam->WorldToScreenPoint({7, 0, 0}).x, 400, 0.05f);
  EXPECT_NEAR(cam->WorldToScreenPoint({7, 0, 0}).z, 7, 1e-4f);
  EXPECT_GT(cam->WorldToScreenPoint({7, 0, -2}).x, 400) << "turned right, -Z is on the right";
}

TEST_F(CameraTest, ScreenToWorldPointUndoesWorldToScreenPoint) {
  cam->transform()->SetPosition({1, 8, -6});
  cam->transform()->LookAt(Vector3(0, 0, 2));
  for (Vector3 p : {Vector3(0, 0, 2), Vector3(-3, 1, 5), Vector3(4, -1, 0.5f)}) {
    // The round trip works because z carries the depth; x and y alone would give only a ray.
    Vector3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p));
    EXPECT_NEAR(glm::distance(back, p), 0.f, 1e-3f);
  }
}

TEST_F(CameraTest, OrthographicKeepsSizeWithDistance) {
  cam->orthographic = true;
  // The size is half the view's height, so y = 5 is the top edge at any distance, and y = -2.5
  // lies at 0.5 - 2.5 / 10 = 0.25 of the height.
  cam->orthographicSize = 5.f;
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 5, 3}).y, 600, 0.05f);
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 5, 30}).y, 600, 0.05f);
  EXPECT_NEAR(cam->WorldToViewportPoint({0, -2.5f, 3}).y, 0.25f, 1e-4f);
}

TEST_F(CameraTest, MainIsTheTaggedCameraThenTheDeepest) {
  EXPECT_EQ(Camera::main(), cam);
  auto* other = scene->CreateGameObject("Overlay")->AddComponent<Camera>();
  other->depth = 5;
  EXPECT_EQ(Camera::main(), cam) << "the tagged camera wins over a deeper untagged one";
  // A disabled component and, further down, an inactive object both drop out of the choice, even
  // when tagged or deepest; with none left the result is null.
  cam->SetEnabled(false);
  EXPECT_EQ(Camera::main(), other);
  other->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
