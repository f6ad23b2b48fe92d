// Frames really drawn with OpenGL (Mesa under Xvfb): what a player would see.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Showcase.h"
#include "platform/render/Window.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;

float Luma(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

class DrawTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    QualitySettings::Reset();
    RenderSettings::Reset();
    std::string error;
    Window::Options o;
    o.width = 320;
    o.height = 240;
    o.resizable = false;
    window = Window::Open(o, &error);
    if (!window) GTEST_SKIP() << "no display: " << error;
    window->Attach(engine);
    renderer = std::make_unique<RenderSystem>(engine, window.get());
    ASSERT_TRUE(renderer->drawing());
  }
  void TearDown() override {
    scene->Clear();
    renderer.reset();
    window.reset();
    EngineTest::TearDown();
  }

  Image Capture() {
    renderer->RequestCapture();
    Frames(1);
    return renderer->lastCapture();
  }
  /// The pixel under a world point.
  Color PixelAt(const Image& image, Camera* cam, Vector3 world) {
    Vector3 s = cam->WorldToScreenPoint(world);
    return image.PixelAt(int(s.x), image.height - 1 - int(s.y));
  }

  Camera* AddCamera(Vector3 position, Vector3 target) {
    GameObject* go = scene->CreateGameObject("Camera");
    auto* cam = go->AddComponent<Camera>();
    go->transform()->SetPosition(position);
    go->transform()->LookAt(target);
    return cam;
  }
  Light* AddSun(Vector3 euler) {
    GameObject* go = scene->CreateGameObject("Sun");
    auto* light = go->AddComponent<Light>();
    light->color = Color::white();
    go->transform()->SetEulerAngles(euler);
    return light;
  }

  std::unique_ptr<Window> window;
  std::unique_ptr<RenderSystem> renderer;
};

TEST_F(DrawTest, LitSideOfABoxIsBrighterThanItsShadedSide) {
  Camera* cam = AddCamera({0, 3, -6}, {0, 0.5f, 0});
  // Light travelling toward +X and down: the box's -X face faces the sun, its +X face away.
  AddSun({40, 90, 0});
  auto* grey = CreatePrimitive(PrimitiveType::Box, "Box")->GetComponent<MeshRenderer>()->material();
  grey->SetMainColor(Color(0.6f, 0.6f, 0.6f));
  GameObject* box = Scene::Find("Box");
  box->transform()->SetPosition({0, 0.5f, 0});
  box->transform()->SetEulerAngles({0, 45, 0});
  Image image = Capture();
  ASSERT_FALSE(image.empty());
  // Turned 45 degrees, the box shows the camera one face towards -X (into the light) and one towards +X.
  const Vector3 centre = box->transform()->position();
  Color lit = PixelAt(image, cam, centre + Vector3(-0.35f, 0, -0.35f));
  Color shaded = PixelAt(image, cam, centre + Vector3(0.35f, 0, -0.35f));
  EXPECT_GT(Luma(lit), Luma(shaded) + 0.1f) << "lit " << Luma(lit) << " shaded " << Luma(shaded);
}

}  // namespace
