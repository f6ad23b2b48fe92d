// Agents: walking around obstacles, stopping, turning, going off and on the
// mesh, warping, and being moved by hand.
#include "NavFixture.h"
#include "platform/core/Prefab.h"
#include "platform/core/Time.h"
#include "platform/nav/NavRuntime.h"

using namespace engine;
using nav_test::NavTest;

namespace {
// A floor with a wall across the middle: from x < 0 to x > 0 means going round
// one of the wall's ends at z = +-6.
class WallTest : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    Floor();
    Box("Wall", Vector3(0, 1.5f, 0), Vector3(1, 3, 12));
    surface = Surface();
  }
  NavMeshSurface* surface = nullptr;
};
}  // namespace

TEST_F(WallTest, AgentWalksAroundTheWallToItsDestination) {
  NavMeshAgent* a = Agent(Vector3(-5, 0, 0));
  ASSERT_TRUE(a->isOnNavMesh());
  const Vector3 goal(5, 0, 0);
  ASSERT_TRUE(a->SetDestination(goal));
  EXPECT_TRUE(a->hasPath());
  bool clippedWall = false;
  float pathLength = 0;
  Vector3 last = a->transform()->position();
  for (int i = 0; i < 20 * 60 && a->hasPath(); ++i) {
    Frames(1);
    Vector3 p = a->transform()->position();
    pathLength += FlatDistance(p, last);
    last = p;
    if (std::abs(p.x) < 0.5f && std::abs(p.z) < 6.f) clippedWall = true;
  }
  EXPECT_FALSE(a->hasPath());
  EXPECT_FALSE(clippedWall);
  EXPECT_LT(FlatDistance(a->transform()->position(), goal), 0.2f);
  EXPECT_NEAR(a->transform()->position().y, 0.f, 0.15f);
  // Round the end of the wall, not straight through it.
  EXPECT_GT(pathLength, 14.f);
  Frames(60);
  EXPECT_LT(glm::length(a->velocity()), 0.05f);
  EXPECT_LT(a->remainingDistance(), 0.2f);
}

TEST_F(WallTest, AgentStopsAtItsStoppingDistance) {
  for (float stop : {0.f, 1.f, 2.5f}) {
    SCOPED_TRACE(stop);
    NavMeshAgent* a = Agent(Vector3(-5, 0, 8));
    a->stoppingDistance = stop;
    ASSERT_TRUE(a->SetDestination(Vector3(5, 0, 8)));
    WalkUntilArrived(a, 15.f);
    EXPECT_FALSE(a->hasPath());
    Frames(60);
    float d = FlatDistance(a->transform()->position(), Vector3(5, 0, 8));
    EXPECT_NEAR(d, stop, 0.25f);
    DestroyImmediate(a->gameObject());
  }
}

TEST_F(WallTest, AgentKeepsToItsSpeedAndTurnsTowardItsVelocity) {
  NavMeshAgent* a = Agent(Vector3(-8, 0, 8));
  a->speed = 2.f;
  a->angularSpeed = 90.f;
  // Facing away from the way it will walk (+x).
  a->transform()->SetRotation(math::LookRotation(Vector3(-1, 0, 0)));
  ASSERT_TRUE(a->SetDestination(Vector3(8, 0, 8)));
  float maxSpeed = 0;
  Frames(30);
  // Half a second at 90 degrees a second: about 45 degrees of the 180 turned so far.
  float turned = math::Angle(a->transform()->forward(), Vector3(-1, 0, 0));
  EXPECT_GT(turned, 30.f);
  EXPECT_LT(turned, 60.f);
  for (int i = 0; i < 180; ++i) {
    Frames(1);
    maxSpeed = std::max(maxSpeed, glm::length(a->velocity()));
  }
  EXPECT_LE(maxSpeed, 2.f + 1e-3f);
  EXPECT_GT(maxSpeed, 1.9f);
  EXPECT_LT(math::Angle(a->transform()->forward(), Vector3(1, 0, 0)), 5.f);
}

TEST_F(WallTest, DisabledAgentStandsStillAndRejoinsWhereItWasWarped) {
  NavMeshAgent* a = Agent(Vector3(-5, 0, 8));
  ASSERT_TRUE(a->SetDestination(Vector3(5, 0, 8)));
  Frames(60);
  ASSERT_GT(glm::length(a->velocity()), 0.5f);

  a->SetEnabled(false);
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_EQ(a->velocity(), Vector3(0.f));
  EXPECT_FALSE(a->SetDestination(Vector3(5, 0, -8)));
  Vector3 held = a->transform()->position();
  Frames(30);
  EXPECT_EQ(a->transform()->position(), held);

  // Physics throws it while the agent is off; it comes back where it landed.
  a->transform()->SetPosition(Vector3(-6, 0, -7));
  a->SetEnabled(true);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_LT(FlatDistance(a->transform()->position(), Vector3(-6, 0, -7)), 1e-3f);

  // Warped while disabled: joins at the warped point.
  a->SetEnabled(false);
  EXPECT_TRUE(a->Warp(Vector3(-7, 0.3f, 5)));
  EXPECT_LT(FlatDistance(a->transform()->position(), Vector3(-7, 0, 5)), 1e-3f);
  EXPECT_NEAR(a->transform()->position().y, 0.f, 0.15f);
  a->SetEnabled(true);
  ASSERT_TRUE(a->isOnNavMesh());
  EXPECT_LT(FlatDistance(a->transform()->position(), Vector3(-7, 0, 5)), 1e-3f);
  ASSERT_TRUE(a->SetDestination(Vector3(-7, 0, -5)));
  WalkUntilArrived(a, 10.f);
  EXPECT_LT(FlatDistance(a->transform()->position(), Vector3(-7, 0, -5)), 0.2f);
}

TEST_F(WallTest, WarpMovesAnEnabledAgentAndDropsItsPath) {
  NavMeshAgent* a = Agent(Vector3(-5, 0, 0));
  ASSERT_TRUE(a->SetDestination(Vector3(5, 0, 0)));
  Frames(30);
  ASSERT_TRUE(a->Warp(Vector3(6, 0, 3)));
  EXPECT_FALSE(a->hasPath());
  EXPECT_TRUE(a->isOnNavMesh());
  Frames(60);
  EXPECT_LT(FlatDistance(a->transform()->position(), Vector3(6, 0, 3)), 0.05f);

  // Nowhere near the mesh: nothing moves.
  Vector3 before = a->transform()->position();
  EXPECT_FALSE(a->Warp(Vector3(60, 0, 60)));
  EXPECT_EQ(a->transform()->position(), before);
  EXPECT_TRUE(a->isOnNavMesh());
}

TEST_F(WallTest, AgentAwayFromTheMeshIsNotOnIt) {
  struct Case {
    const char* name;
    Vector3 pos;
  };
  const Case cases[] = {{"beside the floor", Vector3(40, 0, 0)},
                        {"high above it", Vector3(-5, 8, 0)},
                        {"on top of the wall", Vector3(0, 3, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshAgent* a = Agent(c.pos);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination(Vector3(-5, 0, 5)));
    Frames(30);
    EXPECT_EQ(a->transform()->position(), c.pos);
    EXPECT_EQ(a->velocity(), Vector3(0.f));
    // Brought back over the floor, a warp puts it on.
    EXPECT_TRUE(a->Warp(Vector3(-5, 0, -3)));
    EXPECT_TRUE(a->isOnNavMesh());
    DestroyImmediate(a->gameObject());
  }
}

TEST_F(WallTest, MovingTheTransformByHandMovesTheAgent) {
  // A pooled enemy is activated first and positioned after.
  NavMeshAgent* a = Agent(Vector3(-5, 0, 0));
  a->transform()->SetPosition(Vector3(5, 0, -5));
  Frames(5);
  EXPECT_LT(FlatDistance(a->transform()->position(), Vector3(5, 0, -5)), 0.01f);
  // Moved mid-walk: it carries on from there to the same destination.
  ASSERT_TRUE(a->SetDestination(Vector3(5, 0, 5)));
  Frames(20);
  a->transform()->SetPosition(Vector3(-5, 0, 5));
  Frames(1);
  EXPECT_LT(FlatDistance(a->transform()->position(), Vector3(-5, 0, 5)), 0.1f);
  EXPECT_TRUE(a->hasPath());
  WalkUntilArrived(a, 15.f);
  EXPECT_LT(FlatDistance(a->transform()->position(), Vector3(5, 0, 5)), 0.2f);
  // Moved off the mesh: off it.
  a->transform()->SetPosition(Vector3(40, 0, 40));
  Frames(1);
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_EQ(a->transform()->position(), Vector3(40, 0, 40));
}

TEST_F(WallTest, ChasingAMovingTargetEveryFrameGetsThere) {
  NavMeshAgent* a = Agent(Vector3(-8, 0, -8));
  a->stoppingDistance = 1.f;
  Vector3 target(-8, 0, 8);
  for (int i = 0; i < 12 * 60; ++i) {
    // The target strolls along the far side of the wall.
    target.x = std::min(6.f, -8.f + i * (1.f / 60.f));
    a->SetDestination(target);
    Frames(1);
  }
  EXPECT_LT(FlatDistance(a->transform()->position(), target), 1.3f);
}

TEST_F(WallTest, CrowdedAgentsKeepApart) {
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 6; ++i) {
    agents.push_back(Agent(Vector3(-8, 0, -4.f + i * 1.5f), "Walker" + std::to_string(i)));
    agents.back()->SetDestination(Vector3(-4, 0, 0));
  }
  Frames(6 * 60);
  for (size_t i = 0; i < agents.size(); ++i)
    for (size_t j = i + 1; j < agents.size(); ++j)
      EXPECT_GT(FlatDistance(agents[i]->transform()->position(), agents[j]->transform()->position()), 0.7f);
}

TEST_F(WallTest, ManyAgentsFitInTheCrowd) {
  // More than the first crowd holds: it grows and nobody is lost.
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 150; ++i) {
    agents.push_back(Agent(Vector3(-9.f + (i % 15) * 0.6f, 0, -9.f + (i / 15) * 0.5f)));
    agents.back()->SetDestination(Vector3(-9.f + (i % 15) * 0.6f, 0, -8.f + (i / 15) * 0.5f));
  }
  Frames(10);
  int on = 0;
  for (NavMeshAgent* a : agents) on += a->isOnNavMesh() ? 1 : 0;
  EXPECT_EQ(on, 150);
}

TEST_F(WallTest, AgentHoldsStillWhileTimeStandsStill) {
  NavMeshAgent* a = Agent(Vector3(-5, 0, 8));
  ASSERT_TRUE(a->SetDestination(Vector3(5, 0, 8)));
  Frames(30);
  Time::timeScale = 0.f;
  Vector3 held = a->transform()->position();
  Frames(30);
  EXPECT_EQ(a->transform()->position(), held);
  Time::timeScale = 1.f;
  Frames(30);
  EXPECT_GT(a->transform()->position().x, held.x + 0.5f);
}

TEST_F(WallTest, InSlowMotionTheCrowdStepsOnTheTimeItHasGathered) {
  NavMeshAgent* a = Agent(Vector3(-8, 0, 8));
  a->speed = 3.f;
  ASSERT_TRUE(a->SetDestination(Vector3(8, 0, 8)));
  Frames(60);  // at full speed by now
  // A hundredth of the speed, as a hit-stop's slow motion: 300 frames are 0.05 s of game time.
  Time::timeScale = 0.01f;
  const Vector3 before = a->transform()->position();
  int moves = 0;
  for (int i = 0; i < 300; ++i) {
    const Vector3 last = a->transform()->position();
    Frames(1);
    if (a->transform()->position() != last) ++moves;
  }
  const float covered = a->transform()->position().x - before.x;
  Time::timeScale = 1.f;
  // None of the gathered time is lost or counted twice...
  EXPECT_NEAR(covered, 3.f * 300 * (1.f / 60.f) * 0.01f, 0.02f);
  // ...and it takes a step only when a few frames' worth has gathered.
  EXPECT_GT(moves, 4);
  EXPECT_LT(moves, 30);
  // At full speed every frame steps again.
  for (int i = 0; i < 10; ++i) {
    const Vector3 last = a->transform()->position();
    Frames(1);
    EXPECT_GT(a->transform()->position().x, last.x + 0.04f);
  }
}

TEST_F(NavTest, StandingAgentsSampleNoVelocitiesAndWalkersStillGoRoundThem) {
  Floor();
  NavMeshSurface* s = Surface();
  // Three enemies standing across a walker's way, none with a destination.
  std::vector<NavMeshAgent*> standing;
  for (int i = 0; i < 3; ++i) standing.push_back(Agent(Vector3(0, 0, -1.f + float(i)), "Stander"));
  Frames(2);
  EXPECT_EQ(s->runtime()->velocitySamples(), 0);
  NavMeshAgent* walker = Agent(Vector3(-6, 0, 0.2f));
  ASSERT_TRUE(walker->SetDestination(Vector3(6, 0, 0.2f)));
  float closest = 1e9f;
  for (int i = 0; i < 12 * 60 && walker->hasPath(); ++i) {
    Frames(1);
    EXPECT_GT(s->runtime()->velocitySamples(), 0);
    for (NavMeshAgent* a : standing)
      closest = std::min(closest, FlatDistance(a->transform()->position(), walker->transform()->position()));
  }
  EXPECT_FALSE(walker->hasPath());
  EXPECT_LT(FlatDistance(walker->transform()->position(), Vector3(6, 0, 0.2f)), 0.3f);
  // Two half-metre agents: pressed a little at most, never walked through.
  EXPECT_GT(closest, 0.8f);
  Frames(60);
  EXPECT_EQ(s->runtime()->velocitySamples(), 0);
}

TEST_F(WallTest, AgentOnABodyMovesItsKinematicBody) {
  // An enemy: a kinematic capsule that the agent walks; physics follows the transform.
  NavMeshAgent* a = Agent(Vector3(-5, 0, 8));
  auto* rb = a->gameObject()->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  a->gameObject()->AddComponent<CapsuleCollider>()->center = Vector3(0, 1, 0);
  ASSERT_TRUE(a->SetDestination(Vector3(5, 0, 8)));
  int bakes = surface->bakeCount();
  WalkUntilArrived(a, 10.f);
  EXPECT_LT(FlatDistance(a->transform()->position(), Vector3(5, 0, 8)), 0.2f);
  // Its collider has a body, so walking it never re-bakes the mesh.
  EXPECT_EQ(surface->bakeCount(), bakes);
  EXPECT_FALSE(surface->isBaking());
}

TEST_F(NavTest, ChaserGetsOutOfATrapWhileItsTargetKeepsMoving) {
  // A cup open to the west with the agent inside it, its target far to the east
  // among pillars: renewing the destination every frame must not keep the agent
  // on the short, dead-end way out.
  Floor(Vector3(0.f), 60.f);
  Box("CupBack", Vector3(4, 1.5f, 0), Vector3(1, 3, 12));
  Box("CupNorth", Vector3(-2, 1.5f, 6), Vector3(12, 3, 1));
  Box("CupSouth", Vector3(-2, 1.5f, -6), Vector3(12, 3, 1));
  for (int x = 0; x < 6; ++x)
    for (int z = 0; z < 8; ++z) Box("Pillar", Vector3(8.f + x * 3.5f, 1.5f, -14.f + z * 4.f), Vector3(1, 3, 1));
  Surface();
  NavMeshAgent* a = Agent(Vector3(2, 0, 0));
  a->stoppingDistance = 1.f;
  Vector3 target(26, 0, 0);
  for (int i = 0; i < 25 * 60; ++i) {
    target.z = std::sin(float(i) * 0.02f) * 2.f;
    a->SetDestination(target);
    Frames(1);
  }
  EXPECT_LT(FlatDistance(a->transform()->position(), target), 1.5f);
}

TEST_F(WallTest, CopiesOfAnEnemyTemplateKeepTheirSettingsAndJoinWhereTheyAreMade) {
  Prefab enemy("Enemy", [](GameObject& root) {
    auto* a = root.AddComponent<NavMeshAgent>();
    a->speed = 3.f;
    a->angularSpeed = 200.f;
    a->stoppingDistance = 1.f;
  });
  std::vector<NavMeshAgent*> copies;
  for (int i = 0; i < 3; ++i) {
    GameObject* go = Instantiate(enemy, Vector3(-6.f, 0, -3.f + 3.f * i), math::identity);
    copies.push_back(go->GetComponent<NavMeshAgent>());
  }
  for (int i = 0; i < 3; ++i) {
    NavMeshAgent* a = copies[size_t(i)];
    ASSERT_TRUE(a->isOnNavMesh());
    EXPECT_EQ(a->speed, 3.f);
    EXPECT_EQ(a->angularSpeed, 200.f);
    EXPECT_EQ(a->stoppingDistance, 1.f);
    EXPECT_LT(FlatDistance(a->transform()->position(), Vector3(-6.f, 0, -3.f + 3.f * i)), 1e-3f);
    EXPECT_TRUE(a->SetDestination(Vector3(6, 0, -3.f + 3.f * i)));
  }
  Frames(12 * 60);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(FlatDistance(copies[size_t(i)]->transform()->position(), Vector3(6, 0, -3.f + 3.f * i)), 1.f, 0.3f);
  // The template itself never joined the crowd.
  EXPECT_FALSE(enemy.root()->GetComponent<NavMeshAgent>()->isOnNavMesh());
}
