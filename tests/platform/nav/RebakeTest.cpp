// Re-baking while the game runs: new rooms extend the mesh in the background,
// agents survive the swap, and unrelated changes cost no bake.
#include "NavFixture.h"

using namespace engine;
using nav_test::NavTest;

TEST_F(NavTest, NewRoomIsBakedInTheBackgroundAndAgentsCarryOn) {
  Floor();
  NavMeshSurface* s = Surface(false);
  // The first bake is a background one too.
  ASSERT_TRUE(WaitForBakes(s, 1));
  ASSERT_TRUE(s->hasNavMesh());
  NavMeshAgent* a = Agent(Vector3(-5, 0, 0));
  ASSERT_TRUE(a->isOnNavMesh());
  ASSERT_TRUE(a->SetDestination(Vector3(9, 0, 0)));
  Frames(30);
  Vector3 before = a->transform()->position();
  ASSERT_GT(glm::length(a->velocity()), 0.5f);
  EXPECT_EQ(s->bakeCount(), 1);
  EXPECT_FALSE(s->isBaking());

  // A second room joins on to the east.
  Floor(Vector3(20, 0, 0));
  ASSERT_TRUE(WaitForBakes(s, 2));
  EXPECT_FALSE(s->isBaking());
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_TRUE(a->hasPath());
  // It was not moved back, and it kept going.
  EXPECT_GT(a->transform()->position().x, before.x);
  EXPECT_GT(glm::length(a->velocity()), 0.5f);

  // Now the new room is reachable.
  ASSERT_TRUE(a->SetDestination(Vector3(25, 0, 3)));
  WalkUntilArrived(a, 15.f);
  EXPECT_LT(FlatDistance(a->transform()->position(), Vector3(25, 0, 3)), 0.2f);
}

TEST_F(NavTest, RoomsAppearingOverSeveralFramesEndInOneUpToDateMesh) {
  Floor();
  NavMeshSurface* s = Surface();
  for (int i = 1; i <= 4; ++i) {
    Floor(Vector3(20.f * i, 0, 0));
    Frames(3);
  }
  for (int i = 0; i < 2000 && (s->isBaking() || !NavMesh::SamplePosition(Vector3(80, 0, 0), nullptr, 0.5f)); ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition(Vector3(80, 0, 0), &hit, 0.5f));
  // Bakes never overlap, so fewer bakes than rooms is fine; the last one has them all.
  EXPECT_LE(s->bakeCount(), 5);
}

TEST_F(NavTest, ChangesThatDoNotTouchTheBakedGeometryCostNoBake) {
  Floor();
  NavMeshSurface* s = Surface();
  s->layerMask = ~(1 << 8);
  ASSERT_TRUE(s->BuildNavMesh());
  int bakes = s->bakeCount();
  // A prop on a layer the surface leaves out, a body and a trigger.
  Box("Prop", Vector3(3, 0.5f, 3), Vector3(1, 1, 1), 8);
  Box("Crate", Vector3(-3, 0.5f, 3), Vector3(1, 1, 1))->AddComponent<Rigidbody>();
  Box("Zone", Vector3(3, 0.5f, -3), Vector3(2, 1, 2))->GetComponent<BoxCollider>()->isTrigger = true;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(s->isBaking());
  EXPECT_EQ(s->bakeCount(), bakes);
}

TEST_F(NavTest, RemovedFloorTakesItsAgentsOffTheMesh) {
  GameObject* floor = Floor();
  NavMeshSurface* s = Surface();
  NavMeshAgent* a = Agent(Vector3(0, 0, 0));
  ASSERT_TRUE(a->isOnNavMesh());
  testing_support::LogCapture log;
  Destroy(floor);
  for (int i = 0; i < 2000 && s->hasNavMesh(); ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(s->hasNavMesh());
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_TRUE(log.Contains("NavMeshSurface 'Navigation': nothing walkable left to bake; navmesh cleared"));
}

TEST_F(NavTest, DisablingTheSurfaceTakesAgentsOffAndReEnablingPutsThemBack) {
  Floor();
  NavMeshSurface* s = Surface();
  NavMeshAgent* a = Agent(Vector3(2, 0, 2));
  ASSERT_TRUE(a->isOnNavMesh());
  s->SetEnabled(false);
  EXPECT_EQ(NavMeshSurface::current(), nullptr);
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(NavMesh::SamplePosition(Vector3(2, 0, 2), nullptr, 1.f));
  s->SetEnabled(true);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_TRUE(a->SetDestination(Vector3(-2, 0, 2)));
}

TEST_F(NavTest, AgentEnabledBeforeTheFirstMeshJoinsWhenItArrives) {
  Floor();
  NavMeshAgent* a = Agent(Vector3(1, 0, 1));
  EXPECT_FALSE(a->isOnNavMesh());
  NavMeshSurface* s = Surface(false);
  ASSERT_TRUE(WaitForBakes(s, 1));
  EXPECT_TRUE(a->isOnNavMesh());
}

// Tiles: a change re-bakes only the tiles its colliders reach, the others keep
// their data, and a path still crosses from tile to tile.
TEST_F(NavTest, AChangeRebakesOnlyTheTilesItTouchesAndPathsCrossTiles) {
  // Two 20 x 20 rooms joined by a 4-wide bridge, 60 units apart.
  Floor();
  Floor(Vector3(60, 0, 0));
  Box("Bridge", Vector3(30, -0.25f, 0), Vector3(42, 0.5f, 4));
  NavMeshSurface* s = Surface(false);
  ASSERT_TRUE(s->BuildNavMesh());
  const float tile = s->tileSize;
  EXPECT_GT(s->lastBakedTiles().size(), 4u) << "the mesh spans many tiles";
  EXPECT_TRUE(NavMesh::HasPath(Vector3(-8, 0, -8), Vector3(68, 0, 8)));

  // A pillar in the far room: only the tiles within its reach (plus the border) are baked again.
  Box("Pillar", Vector3(62, 1, 2), Vector3(2, 2, 2));
  ASSERT_TRUE(s->RebakeChangedTiles());
  ASSERT_FALSE(s->lastBakedTiles().empty());
  for (auto [x, z] : s->lastBakedTiles()) {
    EXPECT_GE((x + 1) * tile, 61.f - 1.5f) << x << "," << z;
    EXPECT_LE(x * tile, 63.f + 1.5f) << x << "," << z;
    EXPECT_GE((z + 1) * tile, 1.f - 1.5f) << x << "," << z;
    EXPECT_LE(z * tile, 3.f + 1.5f) << x << "," << z;
  }
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition(Vector3(62, 2.5f, 2), &hit, 0.3f))
      << "the pillar's top is too small to stand on";
  EXPECT_TRUE(NavMesh::HasPath(Vector3(-8, 0, -8), Vector3(68, 0, 8)));

  // Nothing changed: nothing is baked.
  int bakes = s->bakeCount();
  ASSERT_TRUE(s->RebakeChangedTiles());
  EXPECT_TRUE(s->lastBakedTiles().empty());
  EXPECT_EQ(s->bakeCount(), bakes);

  // The bridge goes: its tiles are baked again or dropped, the rooms no longer join.
  Destroy(Scene::Active()->Find("Bridge"));
  Frames(1);
  s->RebakeChangedTiles();
  EXPECT_FALSE(NavMesh::HasPath(Vector3(-8, 0, -8), Vector3(68, 0, 8)));
  EXPECT_TRUE(NavMesh::HasPath(Vector3(52, 0, -8), Vector3(68, 0, 8)));
}

// A run that must repeat frame for frame lands each bake a tile's frame at a time
// after it started, however fast or slow the workers were: once with frames that
// leave the workers no time, once with frames that leave them plenty.
TEST_F(NavTest, ARepeatableRunLandsABakeOneFrameATileAfterItStarted) {
  struct Restore {
    ~Restore() { NavMeshSurface::landBakesOnFixedFrames = false; }
  } restore;
  NavMeshSurface::landBakesOnFixedFrames = true;
  Floor();
  NavMeshSurface* s = Surface(false);
  for (int pause : {0, 5}) {
    const int before = s->bakeCount();
    int frames = 0;
    while (s->bakeCount() == before && frames < 200) {
      Frames(1);
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
    ASSERT_EQ(s->bakeCount(), before + 1) << "pause " << pause;
    EXPECT_GT(s->lastBakedTiles().size(), 1u) << "a room spans several tiles";
    // The boundary that saw the change started the bake; one more for each tile.
    EXPECT_EQ(frames, 1 + int(s->lastBakedTiles().size())) << "pause " << pause;
    Floor(Vector3(20, 0, 0));
  }
}
