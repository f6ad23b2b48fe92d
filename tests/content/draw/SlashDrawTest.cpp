// The player's slash drawn for real (Mesa under Xvfb): mid-swing the blade leaves
// a glowing ribbon, saved as slash.png for review.
#include <gtest/gtest.h>

#include "DrawnContentFixture.h"
#include "core/EntityBase.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

using namespace engine;

namespace {

// Finds the ribbon by subtraction. The test starts the light attack, stops late in the window
// between the clip's open and close events, and takes two pictures a frame apart, the second with
// the ribbon's object switched off. Pixels clearly brighter in the first picture are counted as
// the glow.
class SlashDrawTest : public content_test::DrawnContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    OpenWindow(640, 400);
    if (!window) return;
  }
};

TEST_F(SlashDrawTest, MidSwingTheBladeLeavesAGlowingRibbon) {
  GameObject* floor = scene->CreateGameObject("Floor");
  auto* plane = floor->AddComponent<MeshRenderer>();
  plane->SetPrimitive(PrimitiveType::Plane);
  plane->SetSharedMaterial(db->Get<Material>("materials/floor"));
  scene->CreateGameObject("Sun")->AddComponent<Light>()->transform()->SetEulerAngles(Vector3(50, -30, 0));
  GameObject* player = PlaceFighter(true);
  ASSERT_NE(player, nullptr);
  content_test::FindDescendant(player->transform(), "Sword")->gameObject()->SetActive(true);
  GameObject* camGo = scene->CreateGameObject("Camera");
  camGo->AddComponent<Camera>();
  camGo->transform()->SetPosition(Vector3(0, 3.2f, 3.2f));
  camGo->transform()->LookAt(Vector3(0, 1.1f, 0.4f));
  Frames(2);

  const AnimationClip* clip = Controller()->FindState(0, "Melee_1")->motions[0].clip;
  // With no close event in the clip, close stays at -1 and the check after the loop fails.
  float open = -1, close = -1;
  for (const AnimationEvent& e : clip->events) {
    if (e.functionName == "OpenSlashFxWithIndex") open = e.time;
    if (e.functionName == "CloseSlashFxWithIndex") close = e.time;
  }
  ASSERT_GT(close, open);
  player->GetComponent<game::EntityBase>()->PlayLightMeleeAttack();
  // Aims three quarters into the window, less a sixtieth of a second for the frame Capture runs
  // itself: events at 0.1 and 0.3 give a tick of about 0.233.
  Tick(open + (close - open) * 0.75f - 1.f / 60.f);
  const PixelImage lit = Capture("slash.png");
  EXPECT_EQ(renderer->stats().trails, 1);
  // The same moment without the ribbon: what it added is the glow.
  content_test::FindDescendant(player->transform(), "Melee1")->gameObject()->SetActive(false);
  const PixelImage bare = Capture();
  ASSERT_EQ(lit.rgba.size(), bare.rgba.size());
  int brighter = 0;
  // Steps one four-value pixel at a time. Red plus green must rise by more than 60: over a bare
  // 100 + 90, a sum of 251 counts and 250 does not.
  for (size_t i = 0; i + 3 < lit.rgba.size(); i += 4)
    brighter += int(lit.rgba[i]) + lit.rgba[i + 1] > int(bare.rgba[i]) + bare.rgba[i + 1] + 60;
  EXPECT_GT(brighter, 300) << "pixels the ribbon lit";
}

}  // namespace
