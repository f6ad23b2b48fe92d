// Input that must not crash the loaders: numbers beyond a double, nesting far
// deeper than any real file, and floats at the edge of their range.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <filesystem>
#include <fstream>

#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Json.h"
#include "platform/reflect/JsonText.h"
#include "platform/reflect/TestTypes.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace testtypes;
using testing_support::LogCapture;

namespace {

// Feeds the JSON parser and the asset loader numbers and nesting that would overflow a double or
// the stack, and checks that each is refused with one readable line while its neighbours load.
// Nested builds the deep texts by repeating an opening and a closing piece around a core. The
// tests go from ParseJsonText alone, to whole files through LoadAll, to single fields through
// ReadFields. The last one also checks that extreme floats survive being written as text and read
// again.
std::string Nested(int levels, const std::string& open, const std::string& inner, const std::string& close) {
  std::string s;
  for (int i = 0; i < levels; ++i) s += open;
  s += inner;
  for (int i = 0; i < levels; ++i) s += close;
  return s;
}

// A prefab whose every object is the only child of the one before.
std::string DeepPrefab(int levels) {
  // Each step nests an object and an array, so 40 levels plus the leaf are 81 deep, under the
  // limit of 200, while 10000 levels are 20001 deep.
  return Nested(levels, R"({"name": "n", "children": [)", R"({"name": "leaf"})", "]}");
}

TEST(JsonText, RefusesWhatWouldCrashAndTakesTheRest) {
  struct Case {
    std::string text;
    const char* error;  // part of the one line; empty when the text must parse
  };
  // The cases sit on both sides of each limit: 200 brackets parse and the 201st is refused at its
  // own column. Brackets and numbers inside strings do not count, even after an escaped quote. A
  // number too small for a double, such as 1e-400, is accepted; only too large ones are errors.
  const Case cases[] = {
      {R"({"f": 1e400})", "line 1, column 7: the number 1e400 is too large"},
      {"[1,\n -1e400]", "line 2, column 2: the number -1e400 is too large"},
      {"[" + std::string(400, '9') + "]", "the number 99999999999999999999"},
      {Nested(100000, "[", "", "]"), "line 1, column 201: nested deeper than 200 levels"},
      {Nested(100000, R"({"a":)", "1", "}"), "nested deeper than 200 levels"},
      {"[1, 2", "parse error"},
      {"\"\\ud800\"", "parse error"},
      {Nested(200, "[", "", "]"), ""},
      {R"(["[[[[{{{{ 1e400", "\"[[[["])", ""},
      {R"({"f": 1e308, "g": -4.9e-324, "h": 1e-400})", ""},
  };
  for (const Case& c : cases) {
    std::string error;
    auto doc = ParseJsonText<Json>(c.text, error);
    if (*c.error == '\0') {
      // Some texts are hundreds of thousands of characters long, so a failure shows just the first
      // 60.
      EXPECT_TRUE(doc.has_value()) << c.text.substr(0, 60) << ": " << error;
    } else {
      EXPECT_FALSE(doc.has_value()) << c.text.substr(0, 60);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

class BadInputTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterTestTypes();
    db.Bind(ctx);
    // Log lines about fields start with this name, which is how the expected texts below begin.
    ctx.file = "test.json";
  }
  // Unlike an asset id, the relative path includes the .json ending.
  void Write(const std::string& relative, const std::string& text) {
    auto path = dataDir / "assets" / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // LoadAll is never called on this one; it only backs ctx. The test that loads files makes its
  // own database.
  AssetDatabase db{"/nonexistent"};
  JsonContext ctx;
};

TEST_F(BadInputTest, EachBrokenFileIsOneLineAndTheRestLoads) {
  Write("items/good.json", R"({"type": "KitchenSink", "s": "fine"})");
  Write("items/huge.json", R"({"type": "KitchenSink", "s": "x", "f": 1e400})");
  Write("items/deep.json", R"({"type": "KitchenSink", "ints": )" + Nested(100000, "[", "", "]") + "}");
  Write("prefabs/deep.json", DeepPrefab(10000));
  Write("prefabs/fine.json", DeepPrefab(40));
  AssetDatabase files(dataDir / "assets");
  LogCapture log;
  // The three refused files are huge and the two named deep; good and fine must not suffer from
  // them.
  EXPECT_EQ(files.LoadAll(), 3);
  ASSERT_EQ(log.lines().size(), 3u);
  // Both texts must be in the same line, which tells the two deep.json files apart although their
  // message is the same.
  auto linesWith = [&](const std::string& file, const std::string& what) {
    size_t n = 0;
    for (auto& l : log.lines()) n += l.find(file) != std::string::npos && l.find(what) != std::string::npos;
    return n;
  };
  EXPECT_EQ(linesWith("items/huge.json", "not valid JSON: line 1, column 40: the number 1e400 is too large"), 1u);
  EXPECT_EQ(linesWith("items/deep.json", "nested deeper than 200 levels"), 1u);
  EXPECT_EQ(linesWith("prefabs/deep.json", "nested deeper than 200 levels"), 1u);
  ASSERT_NE(files.Get<KitchenSink>("items/good"), nullptr);
  EXPECT_EQ(files.Get<KitchenSink>("items/good")->s, "fine");
  EXPECT_NE(files.FindPrefab("prefabs/fine"), nullptr);
}

TEST_F(BadInputTest, AValueTooDeepToPrintIsShortenedInItsLine) {
  auto asset = CreateAsset<KitchenSink>();
  // Differs from the default of zeros, so the last check can tell a kept value from a reset one.
  asset->v3 = {1, 2, 3};
  std::string error;
  // The object and 190 arrays make 191 levels, which the parser accepts, so the error comes from
  // ReadFields. Its message shows four levels and then dots.
  auto doc = ParseJsonText<Json>(R"({"v3": )" + Nested(190, "[", "1", "]") + "}", error);
  ASSERT_TRUE(doc) << error;
  LogCapture log;
  EXPECT_FALSE(ReadFields(*asset, *doc, ctx, ""));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("test.json: v3: expected [x, y, z], got array [[[[...]]]]"), std::string::npos)
      << log.lines()[0];
  EXPECT_EQ(asset->v3, Vector3(1, 2, 3));
}

TEST_F(BadInputTest, FloatsReadBackToTheSameBits) {
  // Covers the largest, smallest normal and smallest subnormal floats, negative zero, and
  // 16777217, which the literal itself already rounds to 16777216.
  for (float f : {FLT_MAX, -FLT_MAX, FLT_MIN, -FLT_MIN, FLT_TRUE_MIN, 0.1f, 1.f / 3, -0.f, 16777217.f, 0.11f}) {
    auto out = CreateAsset<KitchenSink>();
    out->f = f;
    out->v3 = {f, -f, f};
    std::string error;
    // Going through dump() puts the decimal text to the test, not just the values held in the Json
    // object.
    auto doc = ParseJsonText<Json>(WriteFields(*out, ctx).dump(), error);
    ASSERT_TRUE(doc) << error;
    auto in = CreateAsset<KitchenSink>();
    LogCapture log;
    EXPECT_TRUE(ReadFields(*in, *doc, ctx, "")) << FloatToText(f);
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    // Compares bits because -0.f == 0.f is true, so a lost sign would pass an ordinary comparison.
    EXPECT_EQ(std::bit_cast<uint32_t>(in->f), std::bit_cast<uint32_t>(f)) << FloatToText(f);
    EXPECT_EQ(std::bit_cast<uint32_t>(in->v3.y), std::bit_cast<uint32_t>(-f)) << FloatToText(f);
  }
  // Beyond what rounds to FLT_MAX is still refused.
  auto in = CreateAsset<KitchenSink>();
  in->f = 2;
  LogCapture log;
  // FLT_MAX is about 3.40282347e38, and values up to about 3.40282357e38 still round to it;
  // 3.4028236e38 lies just above that.
  EXPECT_FALSE(ReadFields(*in, Json::parse(R"({"f": 3.4028236e+38})"), ctx, ""));
  EXPECT_EQ(in->f, 2.f);
}

}  // namespace
