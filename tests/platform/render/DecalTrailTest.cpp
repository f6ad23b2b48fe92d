// Decals and trails without a window: marks fade out and the oldest gives way at
// the pool's size; a trail holds a ribbon only while it is on; missing parts are
// named once and the frame goes on.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Decals.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Trails.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;
using testing_support::LogCapture;

class DecalTrailTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DecalPool::Shared().Reset(0);
  }
  void TearDown() override {
    scene->Clear();
    DecalPool::Shared().Reset(0);
    EngineTest::TearDown();
  }
  Decal* AddDecal(const char* name, Vector3 at) {
    GameObject* go = scene->CreateGameObject(name);
    go->SetActive(false);
    go->transform()->SetPosition(at);
    auto* d = go->AddComponent<Decal>();
    d->textures = {splat.get()};
    d->lifetime = 10.f;
    d->fadeTime = 4.f;
    d->poolCapacity = 3;
    return d;
  }
  std::unique_ptr<DecalTexture> splat = CreateAsset<DecalTexture>("decals/test_splat");
};

TEST_F(DecalTrailTest, AMarkStaysThenFadesToNothingOverTheEndOfItsLife) {
  Decal* d = AddDecal("Blood", Vector3(0));
  // As the pool hands an effect out: enabled first, then moved into place.
  d->gameObject()->SetActive(true);
  d->transform()->SetPosition(Vector3(1, 0.02f, 2));
  Frames(1);
  const DecalPool& pool = DecalPool::Shared();
  ASSERT_EQ(pool.LiveCount(Time::time), 1);
  const DecalInstance* mark = nullptr;
  for (const DecalInstance& m : pool.slots())
    if (m.used) mark = &m;
  ASSERT_NE(mark, nullptr);
  EXPECT_NEAR(glm::distance(mark->position, Vector3(1, 0.02f, 2)), 0.f, 1e-4f);
  // Flat on the floor: both edges across the up axis, sized within the range.
  EXPECT_NEAR(mark->axisU.y, 0.f, 1e-4f);
  EXPECT_NEAR(mark->axisV.y, 0.f, 1e-4f);
  EXPECT_EQ(mark->texture, splat.get());

  const float t0 = mark->spawnTime;
  struct {
    float at, opacity;
  } cases[] = {{0.f, 1.f}, {5.9f, 1.f}, {8.f, 0.5f}, {9.f, 0.25f}, {10.f, 0.f}, {30.f, 0.f}};
  for (auto c : cases) EXPECT_NEAR(DecalPool::Fade(*mark, t0 + c.at), c.opacity, 1e-4f) << "at " << c.at << " s";
  // A clock that restarted (a new run) does not bring an old mark back.
  EXPECT_EQ(DecalPool::Fade(*mark, t0 - 1.f), 0.f);

  Tick(10.1f);
  EXPECT_EQ(pool.LiveCount(Time::time), 0);
}

TEST_F(DecalTrailTest, AFullPoolRecyclesItsOldestMarkFirstAndStopsAllocating) {
  Decal* d = AddDecal("Blood", Vector3(0));
  d->gameObject()->SetActive(true);
  Frames(1);
  const DecalPool& pool = DecalPool::Shared();
  ASSERT_EQ(pool.capacity(), 3);
  // Four more marks, a frame apart, each a metre further along x.
  for (int i = 1; i <= 4; ++i) {
    Tick();
    d->transform()->SetPosition(Vector3(float(i), 0, 0));
    d->Stamp();
  }
  EXPECT_EQ(pool.capacity(), 3);
  EXPECT_EQ(pool.LiveCount(Time::time), 3);
  std::vector<float> xs;
  for (const DecalInstance& m : pool.slots()) xs.push_back(m.position.x);
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<float>{2, 3, 4})) << "the two oldest gave way";

  // Growing the pool keeps the order: the next mark replaces the oldest still there.
  DecalPool::Shared().Reserve(4);
  d->transform()->SetPosition(Vector3(5, 0, 0));
  d->Stamp();
  d->transform()->SetPosition(Vector3(6, 0, 0));
  d->Stamp();
  xs.clear();
  for (const DecalInstance& m : pool.slots()) xs.push_back(m.position.x);
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<float>{3, 4, 5, 6}));
}

TEST_F(DecalTrailTest, ADecalWithoutATextureIsNamedOnceAndStillLeavesARoundMark) {
  LogCapture log;
  Decal* d = AddDecal("BloodNoMask", Vector3(0));
  d->textures = {nullptr};
  d->gameObject()->SetActive(true);
  Frames(1);
  d->Stamp();
  EXPECT_EQ(log.Count("BloodNoMask: decal has no texture; its marks are plain round spots"), 1u);
  EXPECT_EQ(DecalPool::Shared().LiveCount(Time::time), 2);
  for (const DecalInstance& m : DecalPool::Shared().slots()) EXPECT_EQ(m.texture, nullptr);
}

TEST_F(DecalTrailTest, SplatMasksAreSolidInTheMiddleClearAtTheCornersAndDifferBySeed) {
  auto other = CreateAsset<DecalTexture>("decals/other");
  other->seed = 99;
  const int n = DecalTexture::kResolution;
  const auto& a = splat->Mask();
  ASSERT_EQ(a.size(), size_t(n * n));
  EXPECT_GT(a[size_t(n / 2 * n + n / 2)], 150);
  EXPECT_EQ(a[0], 0);
  EXPECT_NE(a, other->Mask());
}

TEST_F(DecalTrailTest, ATrailHoldsARibbonOnlyWhileOnAndKeepsOnlyItsLastFifthOfASecond) {
  GameObject* blade = scene->CreateGameObject("Blade");
  GameObject* tip = scene->CreateGameObject("Tip");
  tip->transform()->SetParent(blade->transform());
  tip->transform()->SetLocalPosition(Vector3(0, 0, 1));
  GameObject* go = scene->CreateGameObject("Slash");
  go->SetActive(false);
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->tip = tip->transform();
  trail->base = blade->transform();
  trail->time = 0.2f;
  Frames(3);
  EXPECT_EQ(trail->SampleCount(Time::time), 0) << "nothing before the swing opens";

  go->SetActive(true);
  for (int i = 0; i < 30; ++i) {  // half a second of swinging
    blade->transform()->SetEulerAngles(Vector3(0, float(i) * 6.f, 0));
    Frames(1);
  }
  const int n = trail->SampleCount(Time::time);
  EXPECT_GE(n, 11);
  EXPECT_LE(n, 13) << "samples older than 0.2 s are dropped";
  // Newest first, and the edge runs from the base to the tip.
  EXPECT_NEAR(glm::distance(trail->SampleAt(0).tip, tip->transform()->position()), 0.f, 1e-4f);
  EXPECT_GT(trail->SampleAt(0).time, trail->SampleAt(1).time);
  EXPECT_LT(trail->ColorAt(0.2f).a, trail->ColorAt(0.f).a) << "it fades along its length";

  go->SetActive(false);
  EXPECT_EQ(trail->SampleCount(Time::time), 0) << "closing the swing drops the ribbon";
  go->SetActive(true);
  EXPECT_EQ(trail->SampleCount(Time::time), 1) << "a reopened swing starts a fresh ribbon";
}

TEST_F(DecalTrailTest, ATrailWithoutATipIsNamedOnceAndTheFramesGoOn) {
  RenderSystem renderer(engine, nullptr);
  GameObject* cam = scene->CreateGameObject("Camera");
  cam->AddComponent<Camera>();
  LogCapture log;
  GameObject* go = scene->CreateGameObject("BrokenSlash");
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->base = go->transform();
  Frames(5);
  EXPECT_EQ(log.Count("BrokenSlash: trail has no tip; it draws nothing"), 1u);
  EXPECT_EQ(trail->SampleCount(Time::time), 0);
  EXPECT_EQ(renderer.stats().trails, 0);
  scene->Clear();
}

}  // namespace
