/*
 * Builds a fixed demo scene in code that exercises materials, shadows, fog, particles,
 * post-processing and screen text together. BuildShowcaseScene sets the global render settings,
 * then creates the camera, sun, effects volume, room, fighters and spark burst, and finally hands
 * the moving pieces to a ShowcaseDirector. From then on the director animates them in Update and
 * queues the text in LateUpdate. Fighters share material assets, so each rim colour is set on a
 * renderer's own instance and does not spread to the others.
 */
#include "platform/render/Showcase.h"

#include <fmt/format.h>

#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

namespace engine {
namespace {

// Body covers the torso, head and arms; accent covers the legs and belt. Both are borrowed
// pointers.
struct Palette {
  Material* body;
  Material* accent;
};

// Position, scale and angles are local to the parent. With a null parent the object sits at the
// scene's root, so they act as world values.
GameObject* Part(PrimitiveType type, const std::string& name, Material* m, Transform* parent, Vector3 pos,
                 Vector3 scale, Vector3 euler = Vector3(0)) {
  GameObject* go = CreatePrimitive(type, name, m, parent);
  go->transform()->SetLocalPosition(pos);
  go->transform()->SetLocalScale(scale);
  go->transform()->SetLocalEulerAngles(euler);
  return go;
}

// A fighter of capsules and spheres on a small skeleton; the torso and head are
// skinned parts that follow their bones, as on the real fighter template.
GameObject* BuildFighter(Scene& scene, const std::string& name, Palette p, Vector3 position, float yaw,
                         float size = 1.f) {
  GameObject* root = scene.CreateGameObject(name);
  root->transform()->SetPosition(position);
  root->transform()->SetEulerAngles({0, yaw, 0});
  root->transform()->SetLocalScale(Vector3(size));
  Transform* model = GameObject::Create("Model", root->transform())->transform();
  Transform* hips = GameObject::Create("Hips", model)->transform();
  hips->SetLocalPosition({0, 0.95f, 0});
  Transform* head = GameObject::Create("Head", hips)->transform();
  head->SetLocalPosition({0, 1.05f, 0});

  auto skinned = [&](const std::string& partName, PrimitiveType type, Transform* bone, Vector3 pos, Vector3 scale) {
    GameObject* go = GameObject::Create(partName, model);
    // The offset is turned and scaled by hand because this sets a world position. For the Brute,
    // size 1.6 puts the hips at 0.95 * 1.6 = 1.52 and the torso 0.45 * 1.6 = 0.72 above them, at
    // 2.24.
    go->transform()->SetPosition(bone->position() + root->transform()->rotation() * (pos * size));
    go->transform()->SetRotation(root->transform()->rotation());
    // Size is left out here: the part hangs under the model and already inherits the root's scale.
    go->transform()->SetLocalScale(scale);
    auto* r = go->AddComponent<SkinnedMeshRenderer>();
    r->sharedMesh = Mesh::Primitive(type);
    r->SetSharedMaterial(p.body);
    // Assigning the bone alone would delay the offset capture until the matrix or bounds are first
    // requested, by which time the bone could have moved. Hence the explicit wake-up below.
    r->rootBone = bone;
    r->Awake();  // takes the bone's placement now that the part is in place
    return r;
  };
  skinned("Base", PrimitiveType::Capsule, hips, {0, 0.45f, 0}, {0.72f, 0.45f, 0.5f});
  skinned("Headus", PrimitiveType::Sphere, head, {0, 0.05f, 0}, {0.5f, 0.5f, 0.5f});
  // Limbs and belt are ordinary children of the hips, so they follow through the hierarchy and
  // need no bone offset.
  Part(PrimitiveType::Capsule, "Arm_R", p.body, hips, {-0.5f, 0.5f, 0.05f}, {0.2f, 0.36f, 0.2f}, {15, 0, -20});
  Part(PrimitiveType::Capsule, "Arm_L", p.body, hips, {0.5f, 0.5f, 0.05f}, {0.2f, 0.36f, 0.2f}, {-35, 0, 20});
  Part(PrimitiveType::Capsule, "Leg_R", p.accent, hips, {-0.2f, -0.45f, 0}, {0.24f, 0.42f, 0.24f}, {-10, 0, 0});
  Part(PrimitiveType::Capsule, "Leg_L", p.accent, hips, {0.2f, -0.45f, 0}, {0.24f, 0.42f, 0.24f}, {12, 0, 0});
  Part(PrimitiveType::Box, "Belt", p.accent, hips, {0, 0.05f, 0}, {0.66f, 0.14f, 0.46f});
  return root;
}

// Drives the showcase: a rim flash on the struck enemy that narrows like the game's
// hit flash, a bobbing pickup, and the on-screen text.
class ShowcaseDirector : public Component {
 public:
  std::vector<Ptr<Renderer>> hitRenderers;
  Ptr<Transform> hitTarget;
  Ptr<Transform> pickup;
  Ptr<Camera> camera;
  float flash = 0.f;

  void Update() override {
    // At 6 units a second the value climbs from 0 to 12 in two seconds, then starts over.
    flash += Time::deltaTime * 6.f;
    if (flash > 12.f) flash = 0.f;
    for (Ptr<Renderer>& hit : hitRenderers) {
      if (Renderer* r = hit.get()) {
        // The instance keeps the flash on the struck enemy; the Brute uses the same red and dark
        // assets and must not flash along.
        Material* m = r->material();
        m->SetFloat("_RimPower", 1.f + flash);
        // The rim turns black once flash reaches 9, so each two-second cycle glows for about 1.5
        // seconds and rests for the last half second.
        m->SetColor("_RimColor", flash + 1.f >= 10.f ? Color::black() : Color(1.f, 0.62f, 0.55f, 1.f));
      }
    }
    if (Transform* t = pickup.get()) {
      // The height is set outright, swinging between 0.55 and 0.85, while x and z are read back
      // and kept. The spin is added per frame, at a full turn every four seconds.
      t->SetLocalPosition({t->localPosition().x, 0.7f + 0.15f * std::sin(Time::time * 2.f), t->localPosition().z});
      t->Rotate({0, 90.f * Time::deltaTime, 0});
    }
  }

  // Queued text lasts for one frame, so all of it is submitted again on each call.
  void LateUpdate() override {
    RenderSystem* rs = RenderSystem::Get();
    if (!rs) return;
    // Text sizes are fractions of the window height, so they scale with it: 0.055 of 1080 gives
    // about 59 pixels.
    const float h = float(Screen::height), w = float(Screen::width);
    rs->DrawScreenText("ARENA  LEVEL 3", {w * 0.03f, h * 0.03f}, h * 0.055f, Color(1.f, 0.93f, 0.75f, 1.f));
    rs->DrawScreenText("COINS 1250", {w * 0.80f, h * 0.03f}, h * 0.045f, Color(1.f, 0.8f, 0.25f, 1.f));
    rs->DrawScreenText("Clear the room to unlock the doors", {w * 0.03f, h * 0.92f}, h * 0.035f,
                       Color(0.9f, 0.92f, 0.95f, 0.9f));
    // A point behind the camera has no positive depth and is skipped. The projected y counts from
    // the bottom but text is placed from the top, hence h - s.y: 700 in a 1080-high window becomes
    // 380.
    if (camera && hitTarget) {
      // The combo popup rides over the struck enemy, projected like the game's popup.
      Vector3 s = camera->WorldToScreenPoint(hitTarget->position() + Vector3(0, 2.6f, 0));
      if (s.z > 0)
        rs->DrawScreenText("x4 COMBO  +12", {s.x - h * 0.1f, h - s.y}, h * 0.05f, Color(1.f, 0.95f, 0.3f, 1.f));
    }
  }
};

}  // namespace

void BuildShowcaseScene(Scene& scene, const std::filesystem::path& assetRoot) {
  auto mat = [&](const char* id) { return Material::Load(assetRoot, std::string("materials/") + id); };

  // These settings are static, not part of the scene, so they stay in force after it until other
  // code changes them.
  RenderSettings::ambientSkyColor = {0.46f, 0.52f, 0.66f, 1.f};
  RenderSettings::ambientGroundColor = {0.22f, 0.19f, 0.17f, 1.f};
  RenderSettings::fog = true;
  RenderSettings::fogColor = {0.33f, 0.37f, 0.45f, 1.f};
  RenderSettings::skyHorizonColor = RenderSettings::fogColor;  // distant fog melts into the sky
  RenderSettings::skyZenithColor = {0.16f, 0.24f, 0.4f, 1.f};
  RenderSettings::fogStartDistance = 18.f;
  RenderSettings::fogEndDistance = 60.f;

  GameObject* camGo = scene.CreateGameObject("Main Camera");
  camGo->tag = "MainCamera";
  auto* cam = camGo->AddComponent<Camera>();
  cam->fieldOfView = 50.f;
  cam->backgroundColor = {0.2f, 0.23f, 0.3f, 1.f};
  cam->clearFlags = CameraClearFlags::Skybox;
  camGo->transform()->SetPosition({0.f, 10.f, -9.5f});
  // The position has to be set first, since the viewing direction is worked out from it.
  camGo->transform()->LookAt(Vector3(0.3f, 0.8f, 1.2f));

  GameObject* sun = scene.CreateGameObject("Sun");
  auto* light = sun->AddComponent<Light>();
  light->color = {1.f, 0.9f, 0.76f, 1.f};
  light->intensity = 1.15f;
  light->shadowStrength = 0.85f;
  sun->transform()->SetEulerAngles({48.f, 58.f, 0.f});

  GameObject* volumeGo = scene.CreateGameObject("Post-process Volume");
  auto* volume = volumeGo->AddComponent<Volume>();
  auto* grade = volume->profile->Add<ColorAdjustments>();
  grade->postExposure = 1.f;  // what the game sets in high quality at brightness 0
  grade->contrast = 42.f;
  grade->saturation = 10.f;
  volume->profile->Add<Tonemapping>()->mode = Tonemapping::Mode::ACES;
  volume->profile->Add<Vignette>()->intensity = 0.32f;
  auto* dof = volume->profile->Add<DepthOfField>();
  // Blur starts at the same 18 as the fog. The player stands roughly 14 units from the camera and
  // stays sharp, while the Brute, at about 22, begins to soften.
  dof->gaussianStart = 18.f;
  dof->gaussianEnd = 40.f;
  auto* lgg = volume->profile->Add<LiftGammaGain>();
  lgg->lift = {0.97f, 0.99f, 1.05f, 0.f};  // cool shadows
  lgg->gain = {1.04f, 1.f, 0.95f, 0.f};    // warm highlights

  // The room: a checker floor inside low dark walls, with props.
  GameObject* floor = Part(PrimitiveType::Plane, "Floor", mat("floor"), nullptr, {0, 0, 4}, {2.4f, 1, 2.4f});
  floor->GetComponent<MeshRenderer>()->castShadows = false;
  Material* wall = mat("wall");
  Part(PrimitiveType::Box, "Wall_N", wall, nullptr, {0, 0.6f, 15.5f}, {24, 1.2f, 1});
  Part(PrimitiveType::Box, "Wall_W", wall, nullptr, {-11.5f, 0.6f, 4}, {1, 1.2f, 24});
  Part(PrimitiveType::Box, "Wall_E", wall, nullptr, {11.5f, 0.6f, 4}, {1, 1.2f, 24});
  Part(PrimitiveType::Box, "Pillar", wall, nullptr, {-6.5f, 1.5f, 9.f}, {1.4f, 3.f, 1.4f});
  Part(PrimitiveType::Box, "Crate_A", mat("prop_orange"), nullptr, {4.6f, 0.5f, 5.5f}, {1, 1, 1}, {0, 20, 0});
  Part(PrimitiveType::Box, "Crate_B", mat("prop_orange"), nullptr, {5.5f, 0.4f, 4.3f}, {0.8f, 0.8f, 0.8f}, {0, -15, 0});
  Part(PrimitiveType::Cylinder, "Barrel", mat("prop_teal"), nullptr, {-4.2f, 0.6f, 2.2f}, {0.9f, 0.6f, 0.9f});
  Part(PrimitiveType::Cone, "Spike_A", mat("wall"), nullptr, {2.5f, 0.35f, 9.f}, {0.5f, 0.7f, 0.5f});
  Part(PrimitiveType::Cone, "Spike_B", mat("wall"), nullptr, {3.2f, 0.35f, 9.f}, {0.5f, 0.7f, 0.5f});
  Part(PrimitiveType::Cylinder, "Telegraph", mat("telegraph"), nullptr, {-2.8f, 0.02f, 6.2f}, {3.2f, 0.01f, 3.2f})
      ->GetComponent<MeshRenderer>()
      ->castShadows = false;
  // Update overwrites this height every frame with its own 0.7 centre, so change both together; x
  // and z are taken from here.
  GameObject* pickup =
      Part(PrimitiveType::Sphere, "Pickup", mat("pickup_glow"), nullptr, {-1.8f, 0.7f, -0.8f}, {0.45f, 0.45f, 0.45f});

  // The player in white and gold, rim-lit; a red grunt being struck; a blue guard and a dark brute behind.
  GameObject* player = BuildFighter(scene, "Player", {mat("fighter_white"), mat("fighter_gold")}, {0, 0, 0.5f}, 20.f);
  // This runs before the sword is attached, so the rim goes to the fighter's parts and the sword
  // keeps the plain shared gold.
  for (Renderer* r : player->GetComponentsInChildren<Renderer>()) {
    r->material()->SetColor("_RimColor", Color(1.f, 0.78f, 0.35f, 1.f));
    r->material()->SetFloat("_RimPower", 2.5f);
  }
  Part(PrimitiveType::Box, "Greatsword", mat("fighter_gold"), player->transform(), {0.75f, 1.3f, 0.6f},
       {0.12f, 0.12f, 1.6f}, {-25, 0, 0});
  GameObject* grunt = BuildFighter(scene, "Grunt", {mat("enemy_red"), mat("enemy_dark")}, {1.2f, 0, 3.f}, 200.f);
  GameObject* guard = BuildFighter(scene, "Guard", {mat("enemy_blue"), mat("enemy_dark")}, {-3.f, 0, 6.5f}, 160.f);
  // The guard's shield just took a hit: a cyan rim.
  for (Renderer* r : guard->GetComponentsInChildren<Renderer>()) {
    r->material()->SetColor("_RimColor", Color(0.3f, 0.95f, 1.f, 1.f));
    r->material()->SetFloat("_RimPower", 1.6f);
  }
  BuildFighter(scene, "Brute", {mat("enemy_dark"), mat("enemy_red")}, {3.5f, 0, 10.5f}, 190.f, 1.6f);

  GameObject* burst = scene.CreateGameObject("HitBurst");
  burst->transform()->SetPosition({1.1f, 1.5f, 2.6f});
  auto* ps = burst->AddComponent<ParticleSystem>();
  ps->looping = true;
  ps->duration = 0.8f;  // bursts overlap, so any frame shows sparks
  ps->burstCount = 60;
  ps->startSpeed = 6.f;
  // A nominal life of 0.9 against a 0.8 cycle lets old sparks last about 0.1 seconds into the next
  // burst.
  ps->startLifetime = 0.9f;
  ps->startSize = 0.22f;
  ps->gravityModifier = 0.6f;
  ps->drag = 2.f;
  // Keep this after the settings above, so that the simulated start uses them.
  ps->Simulate(0.12f);  // a frame into the burst, so even the first frame shows it

  auto* director = scene.CreateGameObject("Showcase")->AddComponent<ShowcaseDirector>();
  // The list is taken once, after the grunt is complete; parts added to it later would not flash.
  for (Renderer* r : grunt->GetComponentsInChildren<Renderer>()) director->hitRenderers.push_back(r);
  director->hitTarget = grunt->transform();
  director->pickup = pickup->transform();
  director->camera = cam;
  // Starting low gives a rim power near 1.5 in the first frames, well inside the bright part of
  // the cycle.
  director->flash = 0.5f;
}

}  // namespace engine
