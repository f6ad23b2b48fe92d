// Frames really drawn with OpenGL (Mesa under Xvfb): what a player would see.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenshotKey.h"
#include "platform/render/Showcase.h"
#include "platform/render/Window.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;

// Draws small scenes into a real window and judges the captured pixels by brightness, hue or
// number of distinct colours instead of comparing whole images. A fixture test builds a camera and
// objects, captures one frame through the render system and looks up the pixel under a chosen
// world point. Quality and render settings are static, so they are reset before each fixture test.
// The window must exist before the render system and outlive it. The last test does without the
// fixture and sets up its own engine on an OpenGL ES context.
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
    // Skipping here leaves renderer null. The test body does not run, but gtest still calls
    // TearDown, where resetting a null pointer does nothing.
    if (!window) GTEST_SKIP() << "no display: " << error;
    window->Attach(engine);
    renderer = std::make_unique<RenderSystem>(engine, window.get());
    ASSERT_TRUE(renderer->drawing());
  }
  // The scene's objects go while the renderer and its GL context still exist, and the renderer
  // goes before the window whose raw pointer it was given.
  void TearDown() override {
    scene->Clear();
    renderer.reset();
    window.reset();
    EngineTest::TearDown();
  }

  // The request is met by the frame ticked right after it, so a capture also advances the game by
  // one frame. The image is returned by value, so an earlier capture can be compared with a later
  // one.
  PixelImage Capture() {
    renderer->RequestCapture();
    Frames(1);
    return renderer->lastCapture();
  }
  /// The pixel under a world point.
  Color PixelAt(const PixelImage& image, Camera* cam, Vector3 world) {
    // Screen points count y up from the bottom and image rows count down from the top: in a
    // 240-row image, y = 10.7 becomes row 239 - 10 = 229. The world point has to be in the
    // camera's view.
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
  PixelImage image = Capture();
  ASSERT_FALSE(image.empty());
  // Turned 45 degrees, the box shows the camera one face towards -X (into the light) and one towards +X.
  const Vector3 centre = box->transform()->position();
  // The turned faces have normals halfway between X and Z. An offset of 0.35 on both axes is 0.35
  // * 1.414 = 0.495 long, just short of the unit box's half width of 0.5, so each point projects
  // close to the middle of its face.
  Color lit = PixelAt(image, cam, centre + Vector3(-0.35f, 0, -0.35f));
  Color shaded = PixelAt(image, cam, centre + Vector3(0.35f, 0, -0.35f));
  EXPECT_GT(Luma(lit), Luma(shaded) + 0.1f) << "lit " << Luma(lit) << " shaded " << Luma(shaded);
}

TEST_F(DrawTest, ShowcaseIsNeitherBlankNorOneColour) {
  BuildShowcaseScene(*scene, BRAWLER_ASSET_DIR);
  Frames(5);
  PixelImage image = Capture();
  ASSERT_EQ(image.width, 320);
  std::set<uint32_t> colours;
  float darkest = 1, brightest = 0;
  // Every fourth pixel in both directions gives 80 * 60 = 4800 samples of the 320 x 240 image.
  for (int y = 0; y < image.height; y += 4)
    for (int x = 0; x < image.width; x += 4) {
      Color c = image.PixelAt(x, y);
      // Packs the channels as 0xRRGGBB so that a set can count them: (1, 0.5, 0) becomes 0xFF7F00.
      colours.insert(uint32_t(c.r * 255) << 16 | uint32_t(c.g * 255) << 8 | uint32_t(c.b * 255));
      darkest = std::min(darkest, Luma(c));
      brightest = std::max(brightest, Luma(c));
    }
  EXPECT_GT(colours.size(), 200u);
  EXPECT_GT(brightest - darkest, 0.5f) << "lit floor and dark walls";
  EXPECT_TRUE(renderer->stats().shadowsOn);
  EXPECT_GT(renderer->stats().particles, 0);
  EXPECT_TRUE(renderer->stats().postProcessing);
}

TEST_F(DrawTest, TurningShadowsOffChangesTheFloorUnderTheBox) {
  Camera* cam = AddCamera({0, 8, -6}, {0, 0, 0});
  AddSun({35, 90, 0});  // low from the left, so the shadow falls beside the box, in view
  auto* floor = CreatePrimitive(PrimitiveType::Plane, "Floor")->GetComponent<MeshRenderer>();
  floor->castShadows = false;
  GameObject* box = CreatePrimitive(PrimitiveType::Box, "Box");
  box->transform()->SetPosition({0, 1.f, 0});
  // The shadow falls where the ray from the box's centre against the light meets the floor.
  Vector3 dir = Light::main()->direction();
  // The box's centre is 1 above the floor, so the direction is scaled until it drops by exactly 1.
  // At a pitch of 35 degrees dir is about (0.82, -0.57, 0), the factor is 1.74 and the spot lies
  // near x = 1.43. This needs a light that points downwards.
  Vector3 shadowSpot = box->transform()->position() + dir * (1.f / -dir.y);
  // The light runs along X, so the shadow stretches along X too, and a step of 2.5 along Z leaves
  // it.
  Vector3 sunlit = shadowSpot + Vector3(0, 0, -2.5f);

  PixelImage on = Capture();
  QualitySettings::shadows = ShadowQuality::Disable;
  PixelImage off = Capture();
  ASSERT_FALSE(on.empty());
  float underOn = Luma(PixelAt(on, cam, shadowSpot)), underOff = Luma(PixelAt(off, cam, shadowSpot));
  EXPECT_LT(underOn + 0.1f, underOff) << "shadowed " << underOn << ", unshadowed " << underOff;
  EXPECT_NEAR(Luma(PixelAt(on, cam, sunlit)), Luma(PixelAt(off, cam, sunlit)), 0.02f) << "sunlit floor is the same";
  // Without shadows the two spots must nearly match, which shows that the darkness measured above
  // came from the shadow and not from the place.
  EXPECT_NEAR(Luma(PixelAt(off, cam, shadowSpot)), Luma(PixelAt(off, cam, sunlit)), 0.08f);
}

TEST_F(DrawTest, PostExposureBrightensAndCanBeSwitchedOff) {
  Camera* cam = AddCamera({0, 3, -6}, {0, 0.5f, 0});
  AddSun({50, 30, 0});
  CreatePrimitive(PrimitiveType::Box, "Box")->transform()->SetPosition({0, 0.5f, 0});
  Vector3 top(0, 1, 0);
  float plain = Luma(PixelAt(Capture(), cam, top));
  auto* volume = scene->CreateGameObject("Volume")->AddComponent<Volume>();
  auto* grade = volume->profile->Add<ColorAdjustments>();
  grade->postExposure = 1.f;
  float brighter = Luma(PixelAt(Capture(), cam, top));
  EXPECT_GT(brighter, plain + 0.1f);
  // The volume stays in the scene; only its one adjustment is switched off, and the picture must
  // return to the first measurement.
  grade->active = false;
  EXPECT_NEAR(Luma(PixelAt(Capture(), cam, top)), plain, 0.01f);
}

TEST_F(DrawTest, SkyboxCamerasShowTheSkyGradient) {
  Camera* cam = AddCamera({0, 1, 0}, {0, 1, 10});  // looking level at the horizon
  PixelImage solid = Capture();
  // Rows 5 and 234 lie equally far from the top and bottom edges. The camera still has its default
  // clear flags here.
  EXPECT_EQ(solid.PixelAt(160, 5), solid.PixelAt(160, 234)) << "a solid background is one colour";
  cam->clearFlags = CameraClearFlags::Skybox;
  RenderSettings::skyZenithColor = Color(0.1f, 0.2f, 0.8f, 1.f);
  RenderSettings::skyHorizonColor = Color(0.8f, 0.8f, 0.8f, 1.f);
  PixelImage sky = Capture();
  Color top = sky.PixelAt(160, 5), middle = sky.PixelAt(160, 120), bottom = sky.PixelAt(160, 234);
  // A level camera does not see the zenith itself, so the top row holds a blend of both sky
  // colours and less than their full blue-red difference of 0.7 is asked for.
  EXPECT_GT(top.b - top.r, 0.2f) << "blue overhead";
  EXPECT_NEAR(middle.r, middle.b, 0.05f) << "grey at the horizon";
  EXPECT_LT(Luma(bottom), Luma(middle)) << "darker ground below the horizon";
}

TEST_F(DrawTest, F12SavesAScreenshotIntoTheFolder) {
  AddCamera({0, 3, -6}, {0, 0, 0});
  const auto folder = dataDir / "screenshots";
  InstallScreenshotKey(*window, *renderer, folder);
  // Queues a made-up key event, which the next frame picks up. SDL copies the event, so the local
  // variable may go.
  auto press = [] {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F12;
    SDL_PushEvent(&e);
  };
  press();
  Frames(1);
  press();  // a second press in the same second gets its own file
  Frames(1);
  std::vector<std::filesystem::path> files;
  for (auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 2u);
  for (auto& f : files) {
    EXPECT_EQ(f.extension(), ".png");
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(f.filename().string().rfind("screenshot-", 0), 0u) << f;
  }
}

TEST_F(DrawTest, ScreenshotIsSavedAsPng) {
  AddCamera({0, 3, -6}, {0, 0, 0});
  auto path = dataDir / "shots" / "frame.png";
  renderer->RequestScreenshot(path);
  Frames(1);
  EXPECT_EQ(renderer->lastScreenshot(), path);
  std::ifstream in(path, std::ios::binary);
  char header[8] = {};
  in.read(header, 8);
  // A PNG file starts with one non-text byte followed by the letters PNG. If the file could not be
  // read, header stays zero and the comparison fails.
  EXPECT_EQ(std::string(header + 1, 3), "PNG");
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
}

}  // namespace

namespace {

using namespace engine;

// Phones have OpenGL ES 3.0: the same shaders must compile there and draw the same scene.
TEST(DrawOnGles, ShowcaseDrawsThroughAnEs3Context) {
  SetLogToConsole(false);
  Time::Reset();
  Engine engine;
  Scene* scene = engine.SetScene(std::make_unique<Scene>("es"));
  Window::Options o;
  o.width = 320;
  o.height = 240;
  o.gles = true;
  std::string error;
  auto window = Window::Open(o, &error);
  if (!window) GTEST_SKIP() << "no ES context: " << error;
  window->Attach(engine);
  {
    // The inner block destroys the renderer before the scene is dropped and before the window
    // closes. The image reference below points into the renderer and must not leave the block.
    RenderSystem renderer(engine, window.get());
    ASSERT_TRUE(renderer.drawing()) << "the shaders compile as GLSL ES 3.00";
    BuildShowcaseScene(*scene, BRAWLER_ASSET_DIR);
    renderer.RequestCapture();
    engine.Tick(1.f / 60.f);
    const PixelImage& image = renderer.lastCapture();
    ASSERT_FALSE(image.empty());
    std::set<uint32_t> colours;
    for (int y = 0; y < image.height; y += 8)
      for (int x = 0; x < image.width; x += 8) {
        Color c = image.PixelAt(x, y);
        colours.insert(uint32_t(c.r * 255) << 16 | uint32_t(c.g * 255) << 8 | uint32_t(c.b * 255));
      }
    EXPECT_GT(colours.size(), 100u);
    scene->Clear();
  }
  engine.SetScene(nullptr);
}

}  // namespace
