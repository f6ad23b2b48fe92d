// Reading and writing reflected fields: round trips of every kind, and bad members.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Json.h"
#include "platform/reflect/TestTypes.h"
#include "support/EngineFixture.h"

using namespace testtypes;
using testing_support::LogCapture;

namespace {

// Sends KitchenSink objects through WriteFields and ReadFields and checks both directions: good
// values come back the same, and a bad member costs one log line and leaves the object as it was.
// SetUp registers the types, adds two assets under known ids and binds the database to ctx, so
// that references can be written as ids and looked up again. The tests share that context but
// create their own objects to read into.
class FieldsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterTestTypes();
    a = db.Add("items/a", CreateAsset<KitchenSink>());
    b = db.Add("items/b", CreateAsset<KitchenSink>());
    db.Bind(ctx);
    ctx.file = "test.json";
  }
  AssetDatabase db{"/nonexistent"};
  JsonContext ctx;
  // Both are set in SetUp from what db.Add returns; the fixture does not delete them.
  DataAsset* a = nullptr;
  DataAsset* b = nullptr;
};

TEST_F(FieldsTest, EveryKindSurvivesAWriteAndARead) {
  auto src = CreateAsset<KitchenSink>();
  src->b = true;
  // The smallest int, written as a subtraction because 2147483648 does not fit an int before the
  // minus sign applies.
  src->i = -2147483647 - 1;
  src->f = 1.f / 3.f;
  // Quotes, backslashes and newlines need escaping in JSON; the last two bytes are one UTF-8
  // character.
  src->s = "quote \" slash \\ newline \n unicode \xc3\xa9";
  src->v2 = {0.1f, -0.2f};
  src->v3 = {1e-30f, 3.4e38f, -0.f};
  src->q = math::Euler(10, 20, 30);
  src->c = Color(0.25f, 0.5f, 0.75f, 0.1f);
  src->mood = Mood::Angry;
  src->ints = {1, -2, 3};
  src->points = {{1, 2, 3}, {4, 5, 6}};
  src->moods = {Mood::Angry, Mood::Calm};
  src->flags = {true, false, true};
  src->other = static_cast<KitchenSink*>(b);
  // The null in the list must come back as null in the same position, not be dropped.
  src->others = {static_cast<KitchenSink*>(a), nullptr};
  src->entry = {4, "four", {0.5f, 0.7f}};
  src->entries = {{1, "one", {}}, {2, "two", {2.5f}}};

  // The object becomes text and is parsed again, so the checks cover what a file would hold.
  const std::string text = WriteFields(*src, ctx).dump();
  auto dst = CreateAsset<KitchenSink>();
  LogCapture log;
  EXPECT_TRUE(ReadFields(*dst, Json::parse(text), ctx, ""));
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();

  EXPECT_EQ(dst->b, true);
  EXPECT_EQ(dst->i, src->i);
  EXPECT_EQ(std::memcmp(&dst->f, &src->f, sizeof(float)), 0);
  EXPECT_EQ(dst->s, src->s);
  EXPECT_EQ(dst->v2, src->v2);
  EXPECT_EQ(dst->v3, src->v3);
  // Compared by the angle between the two rotations, so small rounding in the components is
  // allowed.
  EXPECT_LT(math::Angle(dst->q, src->q), 0.01f);
  EXPECT_EQ(dst->c, src->c);
  EXPECT_EQ(dst->mood, Mood::Angry);
  EXPECT_EQ(dst->ints, src->ints);
  EXPECT_EQ(dst->points, src->points);
  EXPECT_EQ(dst->moods, src->moods);
  ASSERT_EQ(dst->flags.size(), 3u);
  EXPECT_TRUE(dst->flags[0] && !dst->flags[1] && dst->flags[2]);
  // Reading an id must give the very object in the database, not a copy of it.
  EXPECT_EQ(dst->other, b);
  EXPECT_EQ(dst->others, src->others);
  EXPECT_EQ(dst->entry.label, "four");
  EXPECT_EQ(dst->entry.weights, src->entry.weights);
  ASSERT_EQ(dst->entries.size(), 2u);
  EXPECT_EQ(dst->entries[1].weights, std::vector<float>{2.5f});
  // Enums by name, assets by id, members in declaration order.
  EXPECT_NE(text.find("\"mood\":\"Angry\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"other\":\"items/b\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"flags\":[true,false,true]"), std::string::npos) << text;
  EXPECT_LT(text.find("\"b\":"), text.find("\"i\":"));
  EXPECT_LT(text.find("\"moods\":"), text.find("\"entries\":"));
}

TEST_F(FieldsTest, FloatsReadBackBitForBit) {
  // The fixed seed repeats the same sequence, so a failure can be reproduced.
  std::mt19937 rng(7);
  std::uniform_int_distribution<uint32_t> bits;
  auto src = CreateAsset<KitchenSink>();
  auto dst = CreateAsset<KitchenSink>();
  for (int n = 0; n < 20000; ++n) {
    // Random bits rather than random values reach every size of float, including subnormals.
    uint32_t u = bits(rng);
    std::memcpy(&src->f, &u, 4);
    // Infinities and NaN are skipped because JSON has no number for them.
    if (!std::isfinite(src->f)) continue;
    ASSERT_TRUE(ReadFields(*dst, Json::parse(WriteFields(*src, ctx).dump()), ctx, ""));
    ASSERT_EQ(std::memcmp(&dst->f, &src->f, 4), 0) << FloatToText(src->f);
  }
  // As a double, 0.1f is about 0.10000000149; the text is the short form that still reads back to
  // the same float.
  EXPECT_EQ(FloatToText(0.1f), "0.1");
}

TEST_F(FieldsTest, ABadMemberIsReportedOnceAndKeepsItsValue) {
  struct Case {
    const char* json;
    const char* expect;  // part of the single line
  };
  // Each text has one fault. 3000000000 is above the int maximum of 2147483647, while 1e39 and
  // 1e300 fit a double but not a float, whose limit is about 3.4e38. Faults inside a record are
  // named by their path, as in entry.count, and limits apply to a number's value or a list's
  // length.
  const Case cases[] = {
      {R"({"i": "three"})", "test.json: i: expected a 32-bit integer, got string"},
      {R"({"i": 1.5})", "i: expected a 32-bit integer"},
      {R"({"i": 3000000000})", "i: expected a 32-bit integer"},
      {R"({"b": 1})", "b: expected true or false"},
      {R"({"v3": [1, 2]})", "v3: expected [x, y, z]"},
      {R"({"v3": [1, 1e300, 1]})", "v3: expected [x, y, z]"},
      {R"({"f": 1e39})", "f: expected a number within the float range"},
      {R"({"c": "#12"})", "c: expected a colour"},
      {R"({"mood": "Sleepy"})", "mood: expected one of Calm, Angry"},
      {R"({"other": "items/nowhere"})", "other: no asset 'items/nowhere'"},
      {R"({"other": 5})", "other: expected an asset id or null"},
      {R"({"prefab": "prefabs/nowhere"})", "prefab: no prefab 'prefabs/nowhere'"},
      {R"({"entry": {"count": "x"}})", "entry.count: expected a 32-bit integer"},
      {R"({"entry": {"cuont": 1}})", "entry: unknown field 'cuont' for Entry"},
      {R"({"colour": [1, 0, 0]})", "unknown field 'colour' for KitchenSink"},
      // Counts that size allocations stay within their declared limits.
      {R"({"entry": {"count": 2147483647}})", "entry.count: expected 0 to 100, got 2147483647"},
      {R"({"entry": {"count": -1}})", "entry.count: expected 0 to 100, got -1"},
      {R"({"ints": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17]})",
       "ints: a list of 17 elements is longer than the limit of 16"},
  };
  for (const Case& c : cases) {
    auto asset = CreateAsset<KitchenSink>();
    // None of these are the defaults, so a member reset by a failed read would show. The count of
    // 9 is within its limit of 0 to 100.
    asset->i = 42;
    asset->b = true;
    asset->v3 = {1, 1, 1};
    asset->mood = Mood::Angry;
    asset->other = static_cast<KitchenSink*>(a);
    asset->entry.count = 9;
    asset->f = 0.5f;
    LogCapture log;
    EXPECT_FALSE(ReadFields(*asset, Json::parse(c.json), ctx, "")) << c.json;
    ASSERT_EQ(log.lines().size(), 1u) << c.json;
    EXPECT_NE(log.lines()[0].find(c.expect), std::string::npos) << log.lines()[0];
    // Every member is checked after every case, so a fault in one may not disturb another either.
    EXPECT_EQ(asset->i, 42);
    EXPECT_TRUE(asset->b);
    EXPECT_EQ(asset->v3, Vector3(1));
    EXPECT_EQ(asset->mood, Mood::Angry);
    EXPECT_EQ(asset->other, a);
    EXPECT_EQ(asset->entry.count, 9);
    EXPECT_EQ(asset->f, 0.5f);
  }
}

TEST_F(FieldsTest, AnAssetOfTheWrongTypeIsRefused) {
  // A TestEvent is also a DataAsset, so the id is found and only the check against the field's own
  // type can refuse it.
  auto ev = CreateAsset<TestEvent>();
  db.Add("items/event", std::move(ev));
  auto asset = CreateAsset<KitchenSink>();
  LogCapture log;
  EXPECT_FALSE(ReadFields(*asset, Json::parse(R"({"other": "items/event"})"), ctx, ""));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("asset 'items/event' is a TestEvent, expected a KitchenSink"), std::string::npos);
  EXPECT_EQ(asset->other, nullptr);
}

TEST_F(FieldsTest, RegisteringTwiceKeepsOneFieldEach) {
  // SetUp has registered the types once already. KitchenSink registers 18 fields, and appending
  // them again would give 36.
  RegisterTestTypes();
  EXPECT_EQ(AllFields(TypeOf<KitchenSink>()).size(), 18u);
}

}  // namespace
