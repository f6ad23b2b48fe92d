// Materials: property lookup, JSON reading with its errors, and per-renderer instances.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;
using testing_support::LogCapture;

// Builds materials from JSON, by direct parsing, through the asset reader and from files, then
// reads back their shader name, colours and floats. Faulty input still has to give a usable
// material: direct parsing logs each fault, the asset reader fills a list, and loading by name
// falls back to the default. The last test follows one material into several renderers, where
// asking for an instance splits that renderer off from the shared asset.
class MaterialTest : public testing_support::EngineTest {};

TEST_F(MaterialTest, ReadsColoursAndFloats) {
  auto m = Material::FromJson(nlohmann::json::parse(R"({"type": "Material", "shader": "Unlit",
      "properties": {"_Color": [0.5, 0.25, 1], "_RimColor": [1, 0, 0, 0.5], "_RimPower": 3}})"),
                              "red.json");
  EXPECT_EQ(m->shader, "Unlit");
  EXPECT_EQ(m->GetColor("_Color"), Color(0.5f, 0.25f, 1.f, 1.f)) << "three numbers are an opaque colour";
  EXPECT_EQ(m->GetColor("_RimColor"), Color(1, 0, 0, 0.5f));
  EXPECT_TRUE(m->HasFloat("_RimPower"));
  EXPECT_FLOAT_EQ(m->GetFloat("_RimPower"), 3.f);
  // A property has one kind: stored as a float, the same name does not answer as a colour.
  EXPECT_FALSE(m->HasColor("_RimPower"));
  EXPECT_FALSE(m->HasProperty("_Missing"));
  // An absent name reads as white for a colour and zero for a float, so code that must tell
  // "unset" from "set to zero" has to ask HasProperty first.
  EXPECT_EQ(m->GetColor("_Missing"), Color::white());
  EXPECT_EQ(m->GetFloat("_Missing"), 0.f);
}

TEST_F(MaterialTest, BadEntriesAreNamedAndSkipped) {
  struct Case {
    const char* json;
    const char* log;
  };
  // The "bad.json: " prefix in each expected text is the source name passed to FromJson below.
  const Case cases[] = {
      {R"({"type": "Sound"})", "bad.json: \"type\" should be \"Material\""},
      {R"({"shader": "Toon"})", "bad.json: \"shader\" must be \"Lit\" or \"Unlit\"; keeping \"Lit\""},
      {R"({"properties": [1, 2]})", "bad.json: \"properties\" must be an object of names to numbers or colours"},
      {R"({"properties": {"_Color": [1, 2], "_RimPower": 2}})",
       "bad.json: property \"_Color\" must be a number or an array of 3 or 4 numbers; skipped"},
      {R"({"properties": {"_Color": "red", "_RimPower": 2}})",
       "bad.json: property \"_Color\" must be a number or an array of 3 or 4 numbers; skipped"},
      {R"({"colour": 1})", "bad.json: unknown field \"colour\""},
      {R"([1, 2, 3])", "bad.json: a material must be a JSON object; using the default material"},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps a message from an earlier case from satisfying this one.
    LogCapture log;
    auto m = Material::FromJson(nlohmann::json::parse(c.json), "bad.json");
    ASSERT_NE(m, nullptr) << c.json;
    EXPECT_TRUE(log.Contains(c.log)) << c.json << " logged: " << (log.lines().empty() ? "" : log.lines()[0]);
    // The unusable shader, the wrong type and the array input all end with the default shader
    // name.
    EXPECT_EQ(m->shader, "Lit");
  }
  // What was good in a partly bad file is kept.
  auto m = Material::FromJson(nlohmann::json::parse(R"({"properties": {"_Color": "red", "_RimPower": 2}})"), "x");
  EXPECT_FLOAT_EQ(m->GetFloat("_RimPower"), 2.f);
}

TEST_F(MaterialTest, AssetReaderCollectsProblems) {
  // The reader hands its problems back without a file name, unlike the log lines of FromJson, so
  // its caller has to say which asset they belong to.
  std::vector<std::string> problems;
  auto asset = Material::ReadAsset(nlohmann::json::parse(R"({"type": "Material", "properties": {"_A": [1], "_B": 4}})"),
                                   "materials/test", problems);
  auto* m = dynamic_cast<Material*>(asset.get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->name, "materials/test");
  EXPECT_FLOAT_EQ(m->GetFloat("_B"), 4.f);
  // Must hold before problems[0] is read, since indexing an empty vector is undefined.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "property \"_A\" must be a number or an array of 3 or 4 numbers; skipped");
}

TEST_F(MaterialTest, MissingOrBrokenFilesFallBackToTheDefault) {
  // The unnamed stream closes at the end of the statement, so the text is on disk before Load
  // opens the file.
  std::ofstream(dataDir / "broken.json") << "{ not json";
  LogCapture log;
  EXPECT_EQ(Material::Load(dataDir, "nowhere"), Material::Default());
  EXPECT_TRUE(log.Contains((dataDir / "nowhere.json").string() + ": material file not found"));
  EXPECT_EQ(Material::Load(dataDir, "broken"), Material::Default());
  ASSERT_FALSE(log.lines().empty());
  // rfind with position 0 matches at the start of the line or not at all, which leaves the
  // parser's own wording after the prefix free to vary.
  EXPECT_EQ(log.lines().back().rfind((dataDir / "broken.json").string() + ": not valid JSON: ", 0), 0u)
      << log.lines().back();
  // Loaded once: asking again neither reads nor logs again.
  log.Clear();
  // The remembered result covers failure too: "nowhere" has no file, yet the second request stays
  // silent.
  Material::Load(dataDir, "nowhere");
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(MaterialTest, EveryShippedMaterialReadsCleanly) {
  int count = 0;
  for (auto& entry : std::filesystem::directory_iterator(std::filesystem::path(BRAWLER_ASSET_DIR) / "materials")) {
    LogCapture log;
    auto m = Material::LoadFile(entry.path());
    ASSERT_NE(m, nullptr) << entry.path();
    // The streamed part is evaluated only when the check fails, so lines()[0] is read only if a
    // line exists.
    EXPECT_TRUE(log.lines().empty()) << entry.path() << ": " << log.lines()[0];
    EXPECT_TRUE(m->HasColor("_Color")) << entry.path();
    ++count;
  }
  // An empty directory would pass the loop without checking anything.
  EXPECT_GT(count, 0);
}

TEST_F(MaterialTest, InstancesArePerRenderer) {
  Material shared;
  shared.SetColor("_RimColor", Color::black());
  shared.SetFloat("_RimPower", 3.f);
  auto* a = CreatePrimitive(PrimitiveType::Capsule, "A", &shared)->GetComponent<MeshRenderer>();
  auto* b = CreatePrimitive(PrimitiveType::Capsule, "B", &shared)->GetComponent<MeshRenderer>();

  EXPECT_EQ(&a->drawnMaterial(), &shared);
  // The first call to material() makes the instance; until then the renderer draws with the shared
  // asset itself.
  Material* mine = a->material();
  mine->SetColor("_RimColor", Color(1, 0.3f, 0.3f, 1));
  mine->SetFloat("_RimPower", 1.f);
  EXPECT_EQ(a->material(), mine) << "the same instance every time";
  EXPECT_EQ(&a->drawnMaterial(), mine);
  EXPECT_EQ(a->sharedMaterial(), &shared);
  EXPECT_EQ(shared.GetColor("_RimColor"), Color::black()) << "the asset is untouched";
  // Read through drawnMaterial() because material() would give b an instance of its own, which the
  // next line does on purpose.
  EXPECT_EQ(b->drawnMaterial().GetFloat("_RimPower"), 3.f) << "the other fighter is untouched";
  EXPECT_NE(b->material(), mine);

  // A copy of a flashing fighter gets its own copy of the instance.
  GameObject* copy = Instantiate(*a->gameObject());
  auto* c = copy->GetComponent<MeshRenderer>();
  // Checked before material() is called, since that call would create an instance and hide that
  // none was copied.
  ASSERT_TRUE(c->hasMaterialInstance());
  EXPECT_NE(c->material(), mine);
  EXPECT_FLOAT_EQ(c->material()->GetFloat("_RimPower"), 1.f);
  // Writing 9 to the copy and still reading 1 from the original shows that the two share no
  // values.
  c->material()->SetFloat("_RimPower", 9.f);
  EXPECT_FLOAT_EQ(mine->GetFloat("_RimPower"), 1.f);

  // Setting a shared material drops the instance.
  a->SetSharedMaterial(&shared);
  EXPECT_FALSE(a->hasMaterialInstance());
  EXPECT_EQ(&a->drawnMaterial(), &shared);
}

}  // namespace
