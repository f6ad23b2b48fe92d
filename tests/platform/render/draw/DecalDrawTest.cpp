// Decals and trails drawn with OpenGL: a blood mark shows on the floor it lies
// on and is gone once faded; a swinging blade leaves a glowing ribbon.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Decals.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Trails.h"
#include "platform/render/Window.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;

// Draws real frames in a small window and compares the colour at chosen world points before,
// during and after an effect. Each capture runs one frame, and a world point is turned into a
// pixel with the same camera that drew it. Most checks are relative to an earlier capture of the
// same spot, so they do not depend on exact lighting. The decal pool is shared between tests and
// is emptied at both ends.
class EffectDrawTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    QualitySettings::Reset();
    RenderSettings::Reset();
    DecalPool::Shared().Reset(0);
    std::string error;
    Window::Options o;
    o.width = 320;
    o.height = 240;
    o.resizable = false;
    window = Window::Open(o, &error);
    // Leaves SetUp at once and the test body does not run. TearDown still does, with window and
    // renderer null, so it must cope with both.
    if (!window) GTEST_SKIP() << "no display: " << error;
    window->Attach(engine);
    // The render system gets a plain pointer, so the window has to outlive it.
    renderer = std::make_unique<RenderSystem>(engine, window.get());
    ASSERT_TRUE(renderer->drawing());
    // A grey floor seen from above at an angle, lit by a sun.
    GameObject* floor = CreatePrimitive(PrimitiveType::Plane, "Floor", floorMat.get());
    // The plane is 10 units wide, so this makes a floor 20 units across.
    floor->transform()->SetLocalScale(Vector3(2, 1, 2));
    // Set after the floor was created, which works because the floor draws with this shared
    // material and not with a copy.
    floorMat->SetColor("_Color", Color(0.6f, 0.6f, 0.6f, 1));
    GameObject* camGo = scene->CreateGameObject("Camera");
    cam = camGo->AddComponent<Camera>();
    camGo->transform()->SetPosition({0, 6, -5});
    camGo->transform()->LookAt(Vector3(0));
    scene->CreateGameObject("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({60, 20, 0});
  }
  // Objects go before the renderer that draws them, and the renderer before the window it points
  // to.
  void TearDown() override {
    scene->Clear();
    renderer.reset();
    window.reset();
    DecalPool::Shared().Reset(0);
    EngineTest::TearDown();
  }
  // The request is served by the next frame, so each capture also advances time by one frame and
  // ages decals and trails.
  PixelImage Capture() {
    renderer->RequestCapture();
    Frames(1);
    return renderer->lastCapture();
  }
  Color PixelAt(const PixelImage& image, Vector3 world) {
    Vector3 s = cam->WorldToScreenPoint(world);
    // Screen points count y from the bottom, image rows from the top: at height 240, y 0 is row
    // 239.
    return image.PixelAt(int(s.x), image.height - 1 - int(s.y));
  }

  // Members are destroyed in reverse order, so the material and the texture outlive the window and
  // the renderer declared after them.
  std::unique_ptr<Material> floorMat = CreateAsset<Material>("floor");
  std::unique_ptr<DecalTexture> splat = CreateAsset<DecalTexture>("splat");
  std::unique_ptr<Window> window;
  std::unique_ptr<RenderSystem> renderer;
  Camera* cam = nullptr;
};

TEST_F(EffectDrawTest, ABloodMarkReddensTheFloorUnderItUntilItHasFaded) {
  const Color bare = PixelAt(Capture(), Vector3(0));
  GameObject* go = scene->CreateGameObject("Blood");
  // Inactive until its fields are set, so that the mark is placed with this texture, size and
  // lifetime.
  go->SetActive(false);
  go->transform()->SetPosition(Vector3(0, 0.0f, 0));  // exactly on the floor: the depth offset keeps it on top
  auto* d = go->AddComponent<Decal>();
  d->textures = {splat.get()};
  d->color = Color(0.5f, 0.02f, 0.03f, 0.95f);
  // Equal limits leave no spread in size, so the mark is sure to cover the sampled point.
  d->minSize = d->maxSize = 1.5f;
  d->lifetime = 2.f;
  d->fadeTime = 1.f;
  go->SetActive(true);
  Frames(1);
  const Color marked = PixelAt(Capture(), Vector3(0));
  EXPECT_EQ(renderer->stats().decals, 1);
  // Red minus green is near zero on grey, so the difference measures tint and not brightness.
  EXPECT_GT(marked.r - marked.g, bare.r - bare.g + 0.15f) << "red over the grey floor";
  // Green must drop too: the mark covers the floor and does not merely add red light.
  EXPECT_LT(marked.g, bare.g * 0.6f);

  // Just past the lifetime of 2, so the fade of 1 is part of that lifetime and not added to it.
  Tick(2.1f);
  const Color after = PixelAt(Capture(), Vector3(0));
  EXPECT_EQ(renderer->stats().decals, 0);
  EXPECT_NEAR(after.r, bare.r, 0.02f);
  EXPECT_NEAR(after.g, bare.g, 0.02f);
}

// A floor warning (a translucent telegraph) lying over old blood must still show.
TEST_F(EffectDrawTest, ATranslucentFloorWarningShowsOverTheBlood) {
  GameObject* go = scene->CreateGameObject("Blood");
  go->SetActive(false);
  auto* d = go->AddComponent<Decal>();
  d->textures = {splat.get()};
  d->color = Color(0.5f, 0.02f, 0.03f, 1.f);
  d->minSize = d->maxSize = 1.5f;
  go->SetActive(true);
  Frames(1);
  const Color blood = PixelAt(Capture(), Vector3(0));
  auto warningMat = CreateAsset<Material>("warning");
  warningMat->shader = "Unlit";
  warningMat->SetColor("_Color", Color(0.1f, 1.f, 0.2f, 0.6f));
  GameObject* warning = CreatePrimitive(PrimitiveType::Plane, "Warning", warningMat.get());
  warning->transform()->SetPosition(Vector3(0, 0.03f, 0));
  // Scaled to 2 units across, the warning covers the whole 1.5 unit mark.
  warning->transform()->SetLocalScale(Vector3(0.2f, 1, 0.2f));
  const Color covered = PixelAt(Capture(), Vector3(0));
  EXPECT_GT(covered.g, blood.g + 0.25f) << "the warning's green is over the blood, not under it";
  // Cleared here because warningMat is local: it dies at the end of this body, before TearDown
  // would remove the plane that uses it.
  scene->Clear();
}

TEST_F(EffectDrawTest, ASwingingBladeLeavesAGlowingRibbonBehindIt) {
  floorMat->SetColor("_Color", Color(0.05f, 0.05f, 0.08f, 1));  // a dark floor, so the glow stands out
  GameObject* blade = scene->CreateGameObject("Blade");
  blade->transform()->SetPosition(Vector3(0, 0.5f, 0));
  GameObject* tip = scene->CreateGameObject("Tip");
  tip->transform()->SetParent(blade->transform());
  tip->transform()->SetLocalPosition(Vector3(0, 0, 1.5f));
  GameObject* go = scene->CreateGameObject("Slash");
  go->SetActive(false);
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->tip = tip->transform();
  trail->base = blade->transform();
  trail->color = Color(1, 0.8f, 0.3f, 1);
  trail->baseOpacity = 1.f;
  trail->time = 0.5f;
  // A point at 45 degrees, halfway through the quarter turn, at radius 1 between the base at 0 and
  // the tip at 1.5.
  const Vector3 swept = Vector3(std::sin(glm::radians(45.f)), 0.5f, std::cos(glm::radians(45.f))) * 1.f;
  const Color before = PixelAt(Capture(), swept);
  go->SetActive(true);
  // Sixteen poses from 0 to 90 degrees in steps of 6. The sampled point is passed between 42 and
  // 48 degrees, recently enough to be within the trail time of 0.5.
  for (int i = 0; i <= 15; ++i) {  // a quarter turn over a quarter second
    blade->transform()->SetEulerAngles(Vector3(0, float(i) * 6.f, 0));
    Frames(1);
  }
  const Color lit = PixelAt(Capture(), swept);
  EXPECT_EQ(renderer->stats().trails, 1);
  EXPECT_GT(lit.r, before.r + 0.3f) << "the blade's path glows";
  // Switching the trail off removes the ribbon at once, without waiting for its time to run out.
  go->SetActive(false);
  const Color closed = PixelAt(Capture(), swept);
  EXPECT_EQ(renderer->stats().trails, 0);
  EXPECT_NEAR(closed.r, before.r, 0.03f);
}

}  // namespace
