// Renderer state without a window: what the null back end keeps and reports, skinned
// parts on their bones, particles, quality and the post-processing volume.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;
using testing_support::LogCapture;

// Runs the render system without a window, so frames are culled and counted but not drawn, and
// reads the outcome from its statistics. The usual path is to place objects, run a frame, then
// compare the counters, which describe that latest frame. Other tests ask skinned parts, particle
// systems and the camera directly for their matrices, bounds, particles and screen points. Quality
// and render settings are static state shared by all tests here, so the fixture resets them.
class HeadlessRenderTest : public testing_support::EngineTest {
 protected:
  // The settings are reset before the render system is created, so that it starts from defaults
  // and not from what an earlier test left behind.
  void SetUp() override {
    EngineTest::SetUp();
    QualitySettings::Reset();
    RenderSettings::Reset();
    renderer = std::make_unique<RenderSystem>(engine, nullptr);
  }
  // Scene objects go first, while the render system still exists, and the render system goes
  // before the base fixture takes down the engine it was built on. Quality is reset again because
  // several tests change it.
  void TearDown() override {
    scene->Clear();
    renderer.reset();
    QualitySettings::Reset();
    EngineTest::TearDown();
  }
  // Places the camera at (0, 5, -8) aimed at the origin, where new primitives appear. The light
  // keeps its default shadow setting, which the tests expect to cast shadows.
  void AddCameraAndSun() {
    GameObject* c = scene->CreateGameObject("Camera");
    c->AddComponent<Camera>();
    c->transform()->SetPosition({0, 5, -8});
    c->transform()->LookAt(Vector3(0));
    scene->CreateGameObject("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, 30, 0});
  }
  std::unique_ptr<RenderSystem> renderer;
};

TEST_F(HeadlessRenderTest, NullBackEndCountsWhatWouldBeDrawn) {
  EXPECT_FALSE(renderer->drawing());
  AddCameraAndSun();
  CreatePrimitive(PrimitiveType::Box, "InView");
  // The camera stands at z -8 and looks towards +Z, so this box is 52 units behind it.
  CreatePrimitive(PrimitiveType::Box, "Behind")->transform()->SetPosition({0, 0, -60});
  GameObject* off = CreatePrimitive(PrimitiveType::Sphere, "Disabled");
  auto* hidden = off->GetComponent<MeshRenderer>();
  hidden->SetEnabled(false);
  CreatePrimitive(PrimitiveType::Plane, "Inactive")->SetActive(false);
  Frames(1);
  EXPECT_TRUE(renderer->stats().hasCamera);
  // Counts candidates before culling, here InView and Behind; drawn counts what is left after
  // culling.
  EXPECT_EQ(renderer->stats().renderers, 2) << "disabled renderers and inactive objects do not draw";
  EXPECT_EQ(renderer->stats().drawn, 1) << "the box behind the camera is culled";
  EXPECT_TRUE(renderer->stats().shadowsOn);

  hidden->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(renderer->stats().renderers, 3);
  EXPECT_TRUE(hidden->enabled());
}

TEST_F(HeadlessRenderTest, GlobalShadowModeTurnsShadowsOff) {
  AddCameraAndSun();
  CreatePrimitive(PrimitiveType::Box, "Caster");
  auto* floor = CreatePrimitive(PrimitiveType::Plane, "Floor")->GetComponent<MeshRenderer>();
  // The floor is still a renderer but no longer a caster, which leaves the box as the single one
  // counted.
  floor->castShadows = false;
  Frames(1);
  EXPECT_TRUE(renderer->stats().shadowsOn);
  EXPECT_EQ(renderer->stats().shadowCasters, 1);

  // The global mode wins although the light still asks for shadows.
  QualitySettings::shadows = ShadowQuality::Disable;
  Frames(1);
  EXPECT_FALSE(renderer->stats().shadowsOn);
  EXPECT_EQ(renderer->stats().shadowCasters, 0);

  QualitySettings::shadows = ShadowQuality::HardOnly;
  // The reverse case: quality allows hard shadows but the light has none. Shadows need the consent
  // of both.
  Light::main()->shadows = LightShadows::None;
  Frames(1);
  EXPECT_FALSE(renderer->stats().shadowsOn) << "a light without shadows casts none";
}

TEST_F(HeadlessRenderTest, QualityLevelsClampAndScaleShadows) {
  // Requests are clamped to 0..2, so -3 gives 0 and 7 gives 2.
  const std::pair<int, int> levels[] = {{-3, 0}, {0, 0}, {1, 1}, {2, 2}, {7, 2}};
  for (auto [asked, got] : levels) {
    QualitySettings::SetQualityLevel(asked);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), got) << asked;
  }
  QualitySettings::SetQualityLevel(0);
  EXPECT_EQ(QualitySettings::shadowMapSize(), 1024);
  EXPECT_FALSE(QualitySettings::softShadowsAllowed());
  EXPECT_FALSE(QualitySettings::depthOfFieldAllowed());
  QualitySettings::SetQualityLevel(2);
  EXPECT_EQ(QualitySettings::shadowMapSize(), 2048);
  EXPECT_TRUE(QualitySettings::softShadowsAllowed());
  EXPECT_TRUE(QualitySettings::depthOfFieldAllowed());
  EXPECT_EQ(QualitySettings::GetQualityName(2), "High");
}

TEST_F(HeadlessRenderTest, ScreenshotWithoutAWindowSaysSoAndWritesNothing) {
  LogCapture log;
  auto path = dataDir / "shot.png";
  // The request is just noted here; the next frame deals with it, and that is when the message is
  // logged.
  renderer->RequestScreenshot(path);
  Frames(1);
  EXPECT_TRUE(log.Contains(path.string() + ": no screenshot, nothing is drawn without a window"));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(renderer->lastScreenshot().empty());
}

TEST_F(HeadlessRenderTest, PostProcessingVolumeEffectsToggle) {
  AddCameraAndSun();
  Frames(1);
  EXPECT_FALSE(renderer->stats().postProcessing) << "no volume, no effects";
  auto* volume = scene->CreateGameObject("Volume")->AddComponent<Volume>();
  // Add returns the profile's own effect, so edits through this pointer take hold without storing
  // it back. A second Add of the same type returns that effect with its values intact.
  auto* grade = volume->profile->Add<ColorAdjustments>();
  grade->postExposure = 1.f;
  grade->contrast = 42.f;
  EXPECT_EQ(volume->profile->Add<ColorAdjustments>(), grade) << "one effect of a kind";
  Frames(1);
  EXPECT_TRUE(renderer->stats().postProcessing);
  // The volume stays in the scene; with its one effect inactive, post-processing as a whole counts
  // as off.
  grade->active = false;
  Frames(1);
  EXPECT_FALSE(renderer->stats().postProcessing);
  ColorAdjustments* found = nullptr;
  // Lookup goes by type and also finds inactive effects.
  EXPECT_TRUE(volume->profile->TryGet(found));
  EXPECT_FLOAT_EQ(found->contrast, 42.f) << "switching an effect off keeps its settings";
  EXPECT_FALSE(volume->profile->Has<DepthOfField>());
}

TEST_F(HeadlessRenderTest, SkinnedPartFollowsItsRootBoneRigidly) {
  GameObject* fighter = scene->CreateGameObject("Fighter");
  Transform* hips = GameObject::Create("Hips", fighter->transform())->transform();
  hips->SetLocalPosition({0, 1, 0});
  GameObject* torso = GameObject::Create("Torso", fighter->transform());
  torso->transform()->SetLocalPosition({0, 1.5f, 0});
  auto* skin = torso->AddComponent<SkinnedMeshRenderer>();
  skin->sharedMesh = Mesh::Primitive(PrimitiveType::Box);
  skin->rootBone = hips;
  // Awake is called by hand once mesh and bone are set, because AddComponent had to come before
  // both. At this moment the torso is at height 1.5 and the hips at 1, which gives the half unit
  // checked below.
  skin->Awake();
  EXPECT_NEAR(glm::distance(skin->bounds().center, Vector3(0, 1.5f, 0)), 0.f, 1e-5f);

  // The bone swings and moves; the torso keeps its half unit above the hips.
  hips->SetLocalPosition({2, 1, 0});
  hips->SetLocalEulerAngles({0, 0, 90});
  // The fourth column of the matrix is its translation, and since the box is centred on its pivot,
  // that is where its centre lands.
  Vector3 centre = Vector3(skin->drawMatrix()[3]);
  // Turned 90 degrees about Z, the offset (0, 0.5, 0) becomes (-0.5, 0, 0); added to the hips at
  // (2, 1, 0) this gives (1.5, 1, 0).
  Vector3 expected = hips->TransformPoint({0, 0.5f, 0});
  EXPECT_NEAR(glm::distance(centre, expected), 0.f, 1e-4f);
  EXPECT_NEAR(glm::distance(skin->bounds().center, expected), 0.f, 1e-4f);

  // Bounds set by content are relative to the root bone.
  skin->SetLocalBounds(Bounds({0, 0, 0}, {1, 4, 1}));
  EXPECT_NEAR(glm::distance(skin->bounds().center, hips->position()), 0.f, 1e-4f);
  EXPECT_NEAR(skin->bounds().size().x, 4.f, 1e-4f) << "turned 90 degrees, the long side lies along X";

  // Without a bone it moves with its own object.
  skin->rootBone = nullptr;
  // The offset from the bone is dropped as well: the part is back at its own position, (0, 1.5,
  // 0).
  EXPECT_NEAR(glm::distance(Vector3(skin->drawMatrix()[3]), torso->transform()->position()), 0.f, 1e-5f);
}

TEST_F(HeadlessRenderTest, AuthoredBoundsDecideWhetherASkinnedPartIsDrawn) {
  AddCameraAndSun();  // at (0, 5, -8) looking at the origin
  GameObject* go = scene->CreateGameObject("Cape");
  auto* skin = go->AddComponent<SkinnedMeshRenderer>();
  skin->primitive = PrimitiveType::Box;
  go->transform()->SetPosition({0, 0, -40});  // the mesh itself is far behind the camera
  // A frame without authored bounds comes first, to show that the mesh's own bounds are culled
  // here.
  Frames(1);
  EXPECT_EQ(renderer->stats().drawn, 0);
  // With no root bone the bounds are relative to the object: local z 40 on an object at z -40 is
  // world z 0, in view. Culling follows these bounds and not the vertices.
  skin->SetLocalBounds(Bounds({0, 0, 40}, {2, 2, 2}));  // content says it reaches the origin
  Frames(1);
  EXPECT_EQ(renderer->stats().drawn, 1);
}

TEST_F(HeadlessRenderTest, ParticleBurstsLiveAndDie) {
  GameObject* go = scene->CreateGameObject("Sparks");
  // Inactive while being configured, so the burst on activation uses the settings below and not
  // the defaults.
  go->SetActive(false);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->burstCount = 25;
  ps->startLifetime = 0.5f;
  // Without variation all 25 particles share the lifetime of 0.5 and are gone together after the
  // 0.6 tick.
  ps->lifetimeVariation = 0.f;
  ps->gravityModifier = 0.f;
  go->SetActive(true);  // pooled effects burst when they come out of the pool
  EXPECT_EQ(ps->particleCount(), 25);
  EXPECT_TRUE(ps->isPlaying());
  Frames(1);
  EXPECT_EQ(renderer->stats().particles, 25);
  // A loose limit: the start radius plus a full second of travel, though one frame has passed.
  for (const Particle& p : ps->particles()) EXPECT_LE(glm::length(p.position), ps->shapeRadius + ps->startSpeed);
  Tick(0.6f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isEmitting()) << "the one-second cycle is still running";
  Tick(0.5f);
  EXPECT_FALSE(ps->isPlaying()) << "a one-shot burst ends with its cycle";
  EXPECT_EQ(ps->particleCount(), 0) << "and does not burst again";
  // Emit works although the cycle has ended, and it does not depend on burstCount.
  ps->Emit(3);
  EXPECT_EQ(ps->particleCount(), 3);
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->maxParticles = 10;
  // The cap cuts the request short: of 50 asked for, 10 are made.
  ps->Emit(50);
  EXPECT_EQ(ps->particleCount(), 10);
}

// A pooled effect's first burst comes mid-fight: the copy's particle buffer is made
// with the copy, large enough for everything its settings keep alive at once.
TEST_F(HeadlessRenderTest, ACopysParticleBufferHoldsEveryParticleItsSettingsKeepAlive) {
  struct Case {
    const char* what;
    int burst;
    float rate, duration, lifetime;
    bool looping;
    int maxParticles;
  };
  // Peaks can be worked out from the settings. Bursts of 10 every 0.2 s that live 0.5 s overlap
  // three deep, so 30 are alive; a stream of 120 per second with a life of 0.4 s holds about 48;
  // the last case asks for 50 but is capped at 12.
  const Case cases[] = {
      {"one burst", 30, 0.f, 0.3f, 0.35f, false, 1000},
      {"looping bursts outliving their cycle", 10, 0.f, 0.2f, 0.5f, true, 1000},
      {"a stream", 0, 120.f, 1.f, 0.4f, false, 1000},
      {"a looping stream with bursts", 5, 60.f, 0.5f, 0.8f, true, 1000},
      {"capped", 50, 0.f, 1.f, 1.f, false, 12},
  };
  for (const Case& c : cases) {
    GameObject* source = scene->CreateGameObject(c.what);
    // The source stays inactive throughout: it serves as the template and plays no burst itself.
    source->SetActive(false);
    auto* settings = source->AddComponent<ParticleSystem>();
    settings->burstCount = c.burst;
    settings->rateOverTime = c.rate;
    settings->duration = c.duration;
    settings->startLifetime = c.lifetime;
    settings->lifetimeVariation = 0.f;
    settings->looping = c.looping;
    settings->maxParticles = c.maxParticles;
    GameObject* copy = Instantiate(*source, nullptr);
    auto* ps = copy->GetComponent<ParticleSystem>();
    // Read before activation, so it measures what copying alone has reserved.
    const size_t made = ps->particles().capacity();
    copy->SetActive(true);
    int most = 0;
    for (int frame = 0; frame < 120; ++frame) {
      Frames(1);
      // The live count rises and falls with the cycles, so the peak has to be sampled every frame.
      most = std::max(most, ps->particleCount());
    }
    // Without this, a system that never emitted would pass the buffer checks.
    EXPECT_GT(most, 0) << c.what;
    EXPECT_GE(made, size_t(most)) << c.what;
    // An unchanged capacity means that the vector did not reallocate while playing.
    EXPECT_EQ(ps->particles().capacity(), made) << c.what << ": the buffer grew while playing";
  }
}

// The pool enables an effect before moving it into place: the burst must still
// start there, flying the way the effect was turned.
TEST_F(HeadlessRenderTest, ABurstEnabledThenMovedStartsWhereTheEffectWasPlaced) {
  GameObject* go = scene->CreateGameObject("Spray");
  go->SetActive(false);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->burstCount = 20;
  ps->shapeAngle = 10.f;  // a narrow jet along +Y
  // With gravity and drag off, the velocities keep their launch direction.
  ps->gravityModifier = 0.f;
  ps->drag = 0.f;
  go->SetActive(true);
  go->transform()->SetPosition(Vector3(10, 0, 0));
  go->transform()->SetRotation(math::LookRotation(Vector3(0, -1, 0), Vector3(0, 0, 1)));  // +Y turned onto +Z
  Frames(1);
  Vector3 mean(0), flight(0);
  for (const Particle& p : ps->particles()) {
    // Averages the positions: a burst left at the origin would give x near 0 instead of 10. Only x
    // is checked, as the particles have already moved along Z.
    mean += p.position / float(ps->particleCount());
    flight += p.velocity;
  }
  EXPECT_NEAR(mean.x, 10.f, 0.5f);
  // Sideways parts of the narrow cone largely cancel in the sum. A z above 0.9 means that the
  // overall flight is within about 26 degrees of +Z.
  EXPECT_GT(math::Normalized(flight).z, 0.9f);
}

TEST_F(HeadlessRenderTest, WorldToScreenPointUsesTheRenderSize) {
  AddCameraAndSun();
  Camera* cam = Camera::main();
  // The camera is aimed at the origin, so that point must land in the middle of the screen.
  Vector3 s = cam->WorldToScreenPoint(Vector3(0));
  EXPECT_NEAR(s.x, Screen::width / 2.f, 0.05f);
  EXPECT_NEAR(s.y, Screen::height / 2.f, 0.05f);
}

}  // namespace
