// The navigation components as data files see them.
#include "NavFixture.h"
#include "platform/reflect/Json.h"

using namespace engine;
using nav_test::NavTest;

// Creates both components through their registered type info, fills them from JSON and checks the
// resulting fields, first with good data and then with one bad member. Both reads share a context,
// which supplies the file name for messages and counts problems.
TEST_F(NavTest, AgentAndSurfaceSettingsReadFromData) {
  // Has to come before the FindType() lookups, which search by name.
  RegisterNavTypes();
  const TypeInfo* agentType = FindType("NavMeshAgent");
  const TypeInfo* surfaceType = FindType("NavMeshSurface");
  ASSERT_NE(agentType, nullptr);
  ASSERT_NE(surfaceType, nullptr);

  GameObject* go = GameObject::Create("Enemy");
  go->SetActive(false);
  auto* agent = static_cast<NavMeshAgent*>(go->AddComponent(*agentType));
  ASSERT_NE(agent, nullptr);
  JsonContext ctx;
  ctx.file = "prefabs/enemy.json";
  EXPECT_TRUE(ReadFields(*agent, Json::parse(R"({"speed": 3, "angularSpeed": 200, "stoppingDistance": 1.5,
                                         "obstacleAvoidanceType": "LowQualityObstacleAvoidance"})"),
                         ctx, "components[0]"));
  EXPECT_EQ(agent->speed, 3.f);
  EXPECT_EQ(agent->angularSpeed, 200.f);
  EXPECT_EQ(agent->stoppingDistance, 1.5f);
  // The data spells this value differently from the C++ enumerator.
  EXPECT_EQ(agent->obstacleAvoidanceType, ObstacleAvoidanceType::LowQuality);

  // A wrong member is named and the rest still loads.
  testing_support::LogCapture log;
  auto* surface = static_cast<NavMeshSurface*>(go->AddComponent(*surfaceType));
  EXPECT_FALSE(ReadFields(*surface, Json::parse(R"({"layerMask": 5, "agentRadius": "wide"})"), ctx, "components[1]"));
  EXPECT_EQ(surface->layerMask, 5);
  // The rejected string leaves the default in place.
  EXPECT_EQ(surface->agentRadius, 0.5f);
  // The count is shared, so 1 also shows that the agent's read added none.
  EXPECT_EQ(ctx.problems, 1);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("prefabs/enemy.json"), std::string::npos) << log.lines()[0];
}
