// The fighter drawn for real (Mesa under Xvfb) at the game camera's distance:
// a player in its guard and enemies caught mid-move, saved as fighters.png.
#include <gtest/gtest.h>

#include "DrawnContentFixture.h"
#include "platform/anim/Animator.h"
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

class FighterDrawTest : public content_test::DrawnContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    OpenWindow(960, 540);
    if (!window) return;
  }

  /// Plays `state` and stops the clip at `seconds` in, so the pose holds for the picture.
  void Freeze(GameObject* go, const char* state, float seconds) {
    auto* anim = go->GetComponentInChildren<Animator>();
    anim->Play(state, 0, 0);
    anim->AdvanceTime(seconds);
    anim->speed = 0;
  }
};

TEST_F(FighterDrawTest, FightersReadAtTheGameCamerasDistance) {
  ASSERT_NE(fighter, nullptr);
  GameObject* floor = scene->CreateGameObject("Floor");
  auto* plane = floor->AddComponent<MeshRenderer>();
  plane->SetPrimitive(PrimitiveType::Plane);
  plane->SetSharedMaterial(db->Get<Material>("materials/floor"));
  GameObject* sun = scene->CreateGameObject("Sun");
  auto* light = sun->AddComponent<Light>();
  light->color = Color(1.f, 0.95f, 0.85f, 1.f);
  light->shadows = LightShadows::Soft;
  sun->transform()->SetEulerAngles(Vector3(50, -30, 0));

  GameObject* player = PlaceFighter(true, Vector3(0, 0, 0));
  GameObject* striker = PlaceFighter(false, Vector3(-1.8f, 0, 1.6f));
  GameObject* kicker = PlaceFighter(false, Vector3(1.8f, 0, 1.6f));
  GameObject* blocker = PlaceFighter(false, Vector3(0, 0, 3.2f));
  ASSERT_TRUE(player && striker && kicker && blocker);
  striker->transform()->SetRotation(math::Euler(0, 140, 0));
  kicker->transform()->SetRotation(math::Euler(0, 220, 0));
  blocker->transform()->SetRotation(math::Euler(0, 180, 0));
  // Characters differ by weapon: show a few.
  auto show = [](GameObject* go, const char* name) {
    if (Transform* t = content_test::FindDescendant(go->transform(), name)) t->gameObject()->SetActive(true);
  };
  show(striker, "Greatsword");
  show(blocker, "Sword");
  show(blocker, "Shield");
  show(kicker, "Spear");
  Frames(2);
  Freeze(striker, "Melee_1", 0.14f);
  Freeze(kicker, "Melee_4", 0.18f);
  Freeze(blocker, "Block_Hold", 0.3f);
  Freeze(player, "SimpleLocomotion", 0.4f);

  // Closer than the game's rig (0, 11, -8) so the picture shows detail, at the same angle.
  GameObject* camGo = scene->CreateGameObject("Camera");
  auto* cam = camGo->AddComponent<Camera>();
  camGo->transform()->SetPosition(Vector3(0, 4.6f, -3.6f));
  camGo->transform()->LookAt(Vector3(0, 0.9f, 1.4f));
  Frames(2);
  renderer->RequestCapture();
  renderer->RequestScreenshot(std::filesystem::path(BRAWLER_SHOT_DIR) / "fighters.png");
  Frames(1);
  const PixelImage& image = renderer->lastCapture();
  ASSERT_GT(image.width, 0);

  // The fighters cover part of the frame in colours the floor does not have.
  Vector3 chest = cam->WorldToScreenPoint(Vector3(0, 1.35f, 0));
  Color c = image.PixelAt(int(chest.x), image.height - 1 - int(chest.y));
  Vector3 ground = cam->WorldToScreenPoint(Vector3(3.5f, 0, -1.0f));
  Color g = image.PixelAt(int(ground.x), image.height - 1 - int(ground.y));
  EXPECT_GT(std::abs(c.r - g.r) + std::abs(c.g - g.g) + std::abs(c.b - g.b), 0.15f)
      << "the player's chest stands out from the floor";
}

// A sheet of poses, each state held at its telling moment, for reviewing the
// clips by eye: poses.png beside fighters.png.
TEST_F(FighterDrawTest, PoseSheet) {
  ASSERT_NE(fighter, nullptr);
  GameObject* sun = scene->CreateGameObject("Sun");
  sun->AddComponent<Light>()->shadows = LightShadows::None;
  sun->transform()->SetEulerAngles(Vector3(40, 160, 0));
  GameObject* floor = scene->CreateGameObject("Floor");
  auto* plane = floor->AddComponent<MeshRenderer>();
  plane->SetPrimitive(PrimitiveType::Plane);
  plane->SetSharedMaterial(db->Get<Material>("materials/floor"));
  floor->transform()->SetLocalScale(Vector3(2, 1, 2));

  struct Pose {
    const char* state;
    float at;
  };
  const Pose poses[] = {{"SimpleLocomotion", 0.15f},
                        {"Melee_1", 0.13f},
                        {"Melee_3", 0.15f},
                        {"Melee_4", 0.17f},
                        {"Melee_7", 0.18f},
                        {"UpperCut", 0.17f},
                        {"Heavy_1", 0.21f},
                        {"Slash", 0.3f},
                        {"Slash", 0.48f},
                        {"LineCast", 0.38f},
                        {"ConeCast", 0.38f},
                        {"GroundSlam", 0.3f},
                        {"GroundSlam", 0.48f},
                        {"JumpSlam", 0.45f},
                        {"Ranged1", 0.41f},
                        {"Block_Hold", 0.3f},
                        {"Dodge", 0.18f},
                        {"OnHit", 0.1f},
                        {"InAir", 0.2f},
                        {"GetUp", 0.35f},
                        {"OnDeath", 0.9f}};
  const int columns = 7;
  int i = 0;
  for (const Pose& p : poses) {
    Vector3 at(1.6f * float(i % columns - columns / 2), 0, 2.2f * float(i / columns));
    GameObject* go = PlaceFighter(false, at);
    // Turned a little off the camera so arms and legs read from the side too.
    go->transform()->SetRotation(math::Euler(0, 35, 0));
    if (std::string(p.state) == "SimpleLocomotion")
      go->GetComponentInChildren<Animator>()->SetFloat("MovementAmount", 1);
    Freeze(go, p.state, p.at);
    ++i;
  }
  GameObject* camGo = scene->CreateGameObject("Camera");
  camGo->AddComponent<Camera>();
  camGo->transform()->SetPosition(Vector3(0, 4.2f, 9.6f));
  camGo->transform()->LookAt(Vector3(0, 0.7f, 2.0f));
  Frames(2);
  renderer->RequestScreenshot(std::filesystem::path(BRAWLER_SHOT_DIR) / "poses.png");
  Frames(1);
  EXPECT_FALSE(renderer->lastScreenshot().empty());
}

}  // namespace
