// The shipped traps and props drawn for real (Mesa under Xvfb): a row of traps
// while they warn and while they are open, and a crate flying apart, saved as
// traps_warming.png, traps_open.png and props_exploding.png for review by eye.
#include <gtest/gtest.h>

#include "DrawnContentFixture.h"
#include "arena/ExplosiveInteractable.h"
#include "core/GameStateManager.h"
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

// Judges a hazard by how one spot of the picture changes. SetUp builds a lit floor and a game
// state manager set to Play; each test then places prefabs, aims one camera and keeps it still. At
// turns a world point into the pixel that shows it, so colours taken from successive captures
// belong to the same spot. Every capture runs a frame of its own, so the scene moves on between
// pictures.
class HazardDrawTest : public content_test::DrawnContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    OpenWindow(960, 540);
    // The skip inside OpenWindow returns only from OpenWindow, so SetUp has to leave by itself
    // before it builds a scene nobody will draw.
    if (!window) return;
    GameObject* floor = scene->CreateGameObject("Floor");
    auto* plane = floor->AddComponent<MeshRenderer>();
    plane->SetPrimitive(PrimitiveType::Plane);
    plane->SetSharedMaterial(db->Get<Material>("materials/floor"));
    floor->transform()->SetLocalScale(Vector3(2, 1, 2));
    GameObject* sun = scene->CreateGameObject("Sun");
    auto* light = sun->AddComponent<Light>();
    light->color = Color(1.f, 0.95f, 0.85f, 1.f);
    light->shadows = LightShadows::Soft;
    sun->transform()->SetEulerAngles(Vector3(50, -30, 0));
    auto* state = scene->CreateGameObject("Managers")->AddComponent<game::GameStateManager>();
    state->gameState = game::GameStateManager::GameState::Play;
  }
  // An unknown id fails the test without stopping it, and the caller gets null.
  GameObject* Place(const char* id, Vector3 pos) {
    Prefab* p = db->FindPrefab(id);
    EXPECT_NE(p, nullptr) << id;
    return p ? Instantiate(*p, pos, math::identity) : nullptr;
  }
  Camera* Look(Vector3 from, Vector3 at) {
    GameObject* camGo = scene->CreateGameObject("Camera");
    auto* cam = camGo->AddComponent<Camera>();
    camGo->transform()->SetPosition(from);
    camGo->transform()->LookAt(at);
    return cam;
  }
  static float Difference(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
  Color At(const PixelImage& image, Camera* cam, Vector3 world) {
    Vector3 p = cam->WorldToScreenPoint(world);
    // Screen y counts up from the bottom while image rows count down from the top: with 540 rows,
    // y 0 is read from row 539.
    return image.PixelAt(int(p.x), image.height - 1 - int(p.y));
  }
};

TEST_F(HazardDrawTest, TrapsWarnBeforeTheyOpenAndLookDangerousOpen) {
  const char* traps[] = {"prefabs/traps/floor_spikes", "prefabs/traps/flame_jet", "prefabs/traps/sweeping_blade",
                         "prefabs/traps/crushing_slab", "prefabs/traps/poison_pool"};
  // The centres fall at x -6, -3, 0, 3 and 6, so the fighters placed at 3 and 6 stand by the slab
  // and the pool.
  for (int i = 0; i < 5; ++i) Place(traps[i], Vector3(-6.f + 3.f * float(i), 0, 0));
  // The triggered ones are armed by a fighter standing on them.
  PlaceFighter(false, Vector3(3.f, 0, 0.9f));
  PlaceFighter(false, Vector3(6.f, 0, 0.9f));
  Camera* cam = Look(Vector3(0, 7.5f, -7.5f), Vector3(0, 0, 0.5f));
  Frames(2);
  // Near the rim of the spikes' plate: bare at first, red once the growing marker reaches it.
  const Vector3 rim(-6.7f, 0.05f, 0);
  const Color plate = At(Capture("traps_before.png"), cam, rim);
  Tick(0.55f);
  const Color warning = At(Capture("traps_warming.png"), cam, rim);
  // Red minus green ignores light that lifts both channels equally: a plate going from 0.5 and 0.5
  // to 0.7 and 0.4 scores 0.3 and passes.
  EXPECT_GT(warning.r - warning.g, plate.r - plate.g + 0.15f) << "the spikes' marker grows over the plate";
  Tick(0.6f);
  Capture("traps_open.png");
}

TEST_F(HazardDrawTest, ACrateFliesApartInFireAndSmoke) {
  GameObject* crate = Place("prefabs/props/explosive_crate", Vector3(-1.f, 0, 0));
  Place("prefabs/props/explosive_barrel", Vector3(1.2f, 0, 0.3f));
  Place("prefabs/props/bumper", Vector3(3.5f, 0, 1.f));
  Place("prefabs/props/chip_ability", Vector3(-3.5f, 0, 1.f));
  Camera* cam = Look(Vector3(0, 5.f, -6.f), Vector3(0, 0.6f, 0.5f));
  Frames(30);
  const Color before = At(Capture("props_intact.png"), cam, Vector3(-1.f, 1.4f, 0));
  // Starting the blast directly spares the test a fighter to land the hit. The intact colour has
  // to be sampled before this call.
  crate->GetComponent<game::ExplosiveInteractable>()->DoShatterWithExplosion(nullptr);
  Tick(0.12f);
  const Color blast = At(Capture("props_exploding.png"), cam, Vector3(-1.f, 1.4f, 0));
  EXPECT_GT(Difference(blast, before), 0.2f) << "fire where the crate stood";
  Tick(0.5f);
  Capture("props_chain.png");
}

}  // namespace
