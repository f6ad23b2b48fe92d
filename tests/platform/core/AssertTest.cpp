/*
 * Checks both ways a failed assertion can end. With a handler installed, the condition, message
 * and file reach that handler and one line reaches the log. With the default handler the process
 * dies. The first test puts its handler and listener in, fails once, and takes both out again
 * before it checks what they gathered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

TEST(AssertTest, FailureReachesTheHandlerWithItsPlaceAndIsLogged) {
  std::vector<AssertFailure> seen;
  std::vector<std::string> lines;
  int listener = AddLogListener([&](LogLevel, const std::string& line) { lines.push_back(line); });
  // This handler returns, so the test runs on past the failed assertion.
  AssertHandler previous = SetAssertHandler([&](const AssertFailure& f) { seen.push_back(f); });

  int slots = 3;
  ENGINE_ASSERT(slots == 3);  // holds: nothing happens
  ENGINE_ASSERT(slots < 0, "slot counts are never negative");

  SetAssertHandler(std::move(previous));
  RemoveLogListener(listener);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].condition, "slots < 0");
  EXPECT_EQ(seen[0].message, "slot counts are never negative");
  EXPECT_NE(std::string(seen[0].file).find("AssertTest.cpp"), std::string::npos);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Assert failed: slots < 0 (slot counts are never negative) at "), std::string::npos);
}

TEST(AssertDeathTest, DefaultHandlerStopsTheProgram) { EXPECT_DEATH(ENGINE_ASSERT(1 + 1 == 3), ""); }

}  // namespace
}  // namespace engine
