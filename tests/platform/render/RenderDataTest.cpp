// Render components written in scene and prefab files: fields by name, materials by asset id.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;
using testing_support::LogCapture;

// Loads assets from a directory, builds a scene from a JSON document against them, and checks that
// the values arrive in the typed fields of the render components. Each test starts with the
// component types and the material reader registered and one good material on disk. The database
// has to be loaded before the scene is built, and the built scene is handed to the engine before
// it is activated and queried.
class RenderDataTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterRenderTypes();
    // The name registered here is the one that red.json gives as its "type".
    AssetDatabase::RegisterAssetReader("Material", &Material::ReadAsset);
    // An output stream does not create missing directories; without this the write below would
    // fail silently.
    std::filesystem::create_directories(dataDir / "materials");
    std::ofstream(dataDir / "materials" / "red.json")
        << R"({"type": "Material", "properties": {"_Color": [0.8, 0.1, 0.1], "_RimPower": 3}})";
  }
};

TEST_F(RenderDataTest, SceneFileSetsRenderComponents) {
  AssetDatabase db(dataDir);
  // LoadAll returns a count of problems, not of assets: zero here, and above zero in the
  // broken-file test.
  EXPECT_EQ(db.LoadAll(), 0);
  ASSERT_NE(db.Get<Material>("materials/red"), nullptr);
  // The document mixes plain values with three kinds of name to resolve: enum values such as
  // "Hard", an object path in "ref", and an asset id for the material.
  Json doc = Json::parse(R"({"name": "t", "objects": [
    {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 40, "backgroundColor": [0.1, 0.2, 0.3, 1]}]},
    {"name": "Sun", "components": [{"type": "Light", "intensity": 1.5, "shadows": "Hard"}]},
    {"name": "Fighter", "children": [
      {"name": "Hips", "transform": {"position": [0, 1, 0]}},
      {"name": "Torso", "transform": {"position": [0, 1.5, 0]}, "components": [
        {"type": "SkinnedMeshRenderer", "primitive": "Capsule", "rootBone": {"ref": "Fighter/Hips"},
         "sharedMaterial": "materials/red", "castShadows": false}]},
      {"name": "Sword", "components": [{"type": "MeshRenderer", "primitive": "Cube", "enabled": false}]}]},
    {"name": "Sparks", "components": [{"type": "ParticleSystem", "burstCount": 12, "playOnAwake": false, "startColor": [1, 1, 0, 1]}]}
  ]})");
  LogCapture log;
  BuiltScene built = BuildScene(doc, db, "t.json", "t");
  EXPECT_EQ(built.problems, 0) << (log.lines().empty() ? "" : log.lines()[0]);
  // Ownership of the scene moves to the engine first; Activate is then called on what remains of
  // the build result. The lookups below name no scene, so they depend on this hand-over.
  engine.SetScene(std::move(built.scene));
  built.Activate();

  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 40.f);
  EXPECT_EQ(cam->backgroundColor, Color(0.1f, 0.2f, 0.3f, 1.f));
  ASSERT_NE(Light::main(), nullptr);
  EXPECT_EQ(Light::main()->shadows, LightShadows::Hard);
  EXPECT_FLOAT_EQ(Light::main()->intensity, 1.5f);

  auto* torso = Scene::Find("Fighter")->transform()->Find("Torso")->gameObject()->GetComponent<SkinnedMeshRenderer>();
  EXPECT_EQ(torso->drawnMesh(), Mesh::Primitive(PrimitiveType::Capsule));
  // Compares pointers: the renderer refers to the database's own material, so everything that
  // names this id shares one object.
  EXPECT_EQ(torso->sharedMaterial(), db.Get<Material>("materials/red"));
  EXPECT_FALSE(torso->castShadows);
  // The path "Fighter/Hips" has to resolve to the bone's transform before the next line follows
  // it.
  ASSERT_NE(torso->rootBone.get(), nullptr);
  EXPECT_EQ(torso->rootBone->gameObject()->name, "Hips");
  auto* sword = Scene::Find("Fighter")->transform()->Find("Sword")->gameObject()->GetComponent<MeshRenderer>();
  // The file says "Cube" where the code says Box.
  EXPECT_EQ(sword->drawnMesh(), Mesh::Primitive(PrimitiveType::Box));
  EXPECT_FALSE(sword->enabled());
  auto* sparks = Scene::Find("Sparks")->GetComponent<ParticleSystem>();
  EXPECT_EQ(sparks->burstCount, 12);
  EXPECT_EQ(sparks->particleCount(), 0) << "playOnAwake off";
  sparks->Play();
  // Play bursts at once, with no frame in between.
  EXPECT_EQ(sparks->particleCount(), 12);
}

TEST_F(RenderDataTest, BrokenMaterialFileIsNamedAndTheRestLoads) {
  std::ofstream(dataDir / "materials" / "bad.json")
      << R"({"type": "Material", "shader": "Toon", "properties": {"_Color": [1, 0, 0]}})";
  LogCapture log;
  AssetDatabase db(dataDir);
  EXPECT_GT(db.LoadAll(), 0);
  bool named = false;
  for (const std::string& line : log.lines())
    if (line.find("bad.json") != std::string::npos && line.find("\"shader\" must be") != std::string::npos)
      named = true;
  EXPECT_TRUE(named) << "a log line names the file and the fault";
  ASSERT_NE(db.Get<Material>("materials/bad"), nullptr);
  // The bad shader name costs the material nothing else: its colour is kept, and three numbers
  // give alpha 1.
  EXPECT_EQ(db.Get<Material>("materials/bad")->GetColor("_Color"), Color(1, 0, 0, 1));
  EXPECT_NE(db.Get<Material>("materials/red"), nullptr);
}

}  // namespace
