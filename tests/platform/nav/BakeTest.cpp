// Baking from static colliders: what ends up walkable, which layers count, and
// what happens to bad input.
#include "NavFixture.h"
#include "platform/nav/NavMeshBuilder.h"

using namespace engine;
using nav_test::NavTest;

// Lays out boxes, bakes them through a NavMeshSurface and probes the result with short
// SamplePosition searches. A miss only proves a hole when the search radius is smaller than the
// distance to the nearest mesh that should exist, so sizes and radii have to be changed together.
// Colliders and surface settings must be in place before BuildNavMesh() runs. The table-driven
// scene tests empty the scene after each case, while the triangle-list test needs no scene and
// calls the baker directly.
TEST_F(NavTest, FloorIsWalkableAndAnObstacleIsCarvedOut) {
  Floor();
  // Covers x -0.5 to 0.5 and y 0 to 3. Widened by the 0.5 agent radius, the hole reaches x = 1 on
  // either side, beyond the 0.6 search from the centre below.
  Box("Wall", Vector3(0, 1.5f, 0), Vector3(1, 3, 12));
  NavMeshSurface* s = Surface();
  ASSERT_TRUE(s->hasNavMesh());
  EXPECT_GT(s->polygonCount(), 0);
  EXPECT_EQ(NavMeshSurface::current(), s);

  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition(Vector3(-5, 0.5f, 3), &hit, 1.f));
  EXPECT_NEAR(hit.position.y, 0.f, 0.15f);
  EXPECT_NEAR(hit.position.x, -5.f, 1e-3f);
  // Inside the wall's footprint (widened by the agent radius) there is no mesh nearby.
  EXPECT_FALSE(NavMesh::SamplePosition(Vector3(0, 0, 0), &hit, 0.6f));
  EXPECT_FALSE(hit.hit);
  // The wall's top is too narrow once eroded by the agent radius.
  EXPECT_FALSE(NavMesh::SamplePosition(Vector3(0, 3, 0), &hit, 0.5f));
  // Far from everything.
  EXPECT_FALSE(NavMesh::SamplePosition(Vector3(40, 0, 40), &hit, 2.f));
  // The mesh stops short of the floor's edge by the agent radius.
  ASSERT_TRUE(NavMesh::SamplePosition(Vector3(9.9f, 0, -5), &hit, 1.f));
  // The floor ends at x = 10, so a radius of 0.5 puts the mesh edge near 9.5; the bound leaves 0.1
  // of slack.
  EXPECT_LT(hit.position.x, 9.6f);
}

TEST_F(NavTest, OnlyStaticSolidCollidersOnTheMaskedLayersAreBaked) {
  struct Case {
    const char* name;
    int wallLayer;
    int surfaceMask;
    bool trigger;
    bool wallCarves;
    bool floorBaked;
  };
  // A set bit in the mask includes that layer: ~(1 << 9) drops only layer 9, while 1 << 9 keeps
  // only layer 9 and so loses the floor on layer 0.
  const Case cases[] = {
      {"wall on a baked layer", 0, ~0, false, true, true},
      {"wall on a layer left out", 9, ~(1 << 9), false, false, true},
      {"wall as a trigger", 0, ~0, true, false, true},
      {"floor's layer left out", 0, 1 << 9, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Floor();
    GameObject* wall = Box("Wall", Vector3(0, 1.5f, 0), Vector3(2, 3, 12), c.wallLayer);
    wall->GetComponent<BoxCollider>()->isTrigger = c.trigger;
    // Built by hand because Surface() would add its own check that the bake succeeds, which the
    // last case must fail.
    GameObject* go = GameObject::Create("Navigation");
    auto* s = go->AddComponent<NavMeshSurface>();
    s->layerMask = c.surfaceMask;
    EXPECT_EQ(s->BuildNavMesh(), c.floorBaked);
    NavMeshHit hit;
    EXPECT_EQ(NavMesh::SamplePosition(Vector3(-5, 0, 0), &hit, 0.5f), c.floorBaked);
    // The wall reaches x = 1 and the hole about 1.5, so a 0.5 search from the centre finds floor
    // only if the wall was ignored.
    EXPECT_EQ(NavMesh::SamplePosition(Vector3(0, 0, 0), &hit, 0.5f), c.floorBaked && !c.wallCarves)
        << hit.position.x << " " << hit.position.y << " " << hit.position.z;
    for (GameObject* o : scene->AllObjects()) DestroyImmediate(o);
    Frames(1);
  }
}

TEST_F(NavTest, BodiesDoNotBlockTheMesh) {
  Floor();
  GameObject* crate = Box("Crate", Vector3(0, 1, 0), Vector3(3, 2, 3));
  // Added before the bake, so the Rigidbody is what keeps this 3 x 3 box from carving the floor
  // under it.
  crate->AddComponent<Rigidbody>()->isKinematic = true;
  Surface();
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition(Vector3(0, 0, 0), &hit, 0.3f));
}

TEST_F(NavTest, FailedBakeKeepsThePreviousMeshAndSaysWhy) {
  Floor();
  NavMeshSurface* s = Surface();
  NavMeshAgent* a = Agent(Vector3(-3, 0, 0));
  ASSERT_TRUE(a->isOnNavMesh());
  testing_support::LogCapture log;
  // Breaks the settings only after a good bake, so there is an older mesh and an agent on it to
  // lose.
  s->cellSize = 0.f;
  EXPECT_FALSE(s->BuildNavMesh());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("NavMeshSurface 'Navigation': bake failed:"), std::string::npos) << log.lines()[0];
  EXPECT_NE(log.lines()[0].find("keeping the previous navmesh"), std::string::npos);
  EXPECT_TRUE(s->hasNavMesh());
  EXPECT_TRUE(a->isOnNavMesh());
  // Still 1 from the bake in Surface(): a failed attempt is not counted.
  EXPECT_EQ(s->bakeCount(), 1);
}

TEST_F(NavTest, NothingWalkableGivesNoMesh) {
  NavMeshSurface* s = Surface(false);
  EXPECT_FALSE(s->BuildNavMesh());
  EXPECT_FALSE(s->hasNavMesh());
  EXPECT_FALSE(NavMesh::IsAvailable());
  // A steep ramp alone has nothing to stand on.
  GameObject* ramp = Box("Ramp", Vector3(0, 0, 0), Vector3(10, 0.2f, 10));
  ramp->transform()->SetRotation(math::Euler(0, 0, 70));
  EXPECT_FALSE(s->BuildNavMesh());
  EXPECT_FALSE(s->hasNavMesh());
}

TEST(NavBake, RejectsBrokenTriangleLists) {
  detail::NavBakeSettings settings;
  // Three vertices in the x-z plane, nine floats, so valid indices run from 0 to 2 and index 3 is
  // the first one outside.
  std::vector<float> verts = {0, 0, 0, 10, 0, 0, 0, 0, 10};
  struct Case {
    const char* name;
    std::vector<float> verts;
    std::vector<int> tris;
    const char* error;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"index past the vertices", verts, {0, 2, 3}, "triangle index 3 is outside the 3 vertices"},
      {"negative index", verts, {0, -1, 2}, "triangle index -1 is outside the 3 vertices"},
      {"not a number", {0, 0, 0, nan, 0, 0, 0, 0, 10}, {0, 2, 1}, "a vertex is not a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    detail::NavBakeResult r = detail::BakeNavMesh(c.verts, c.tris, settings);
    EXPECT_FALSE(r.ok());
    // Malformed input reports an error, not emptiness; no input at all, checked last, sets empty
    // and is not ok either.
    EXPECT_FALSE(r.empty);
    EXPECT_EQ(r.error, c.error);
  }
  detail::NavBakeResult none = detail::BakeNavMesh({}, {}, settings);
  EXPECT_TRUE(none.empty);
  EXPECT_FALSE(none.ok());
}

TEST_F(NavTest, SolidsAreWalkableOnTopButNeverInside) {
  struct Case {
    const char* name;
    Vector3 centre, size, probe;
    bool walkable;
  };
  // The sunken block spans y -1 to 2, so the floor's top at 0 lies within it. The slab's underside
  // is at 3, which leaves room to stand below.
  const Case cases[] = {
      {"inside a block on the floor", Vector3(0, 0.75f, 0), Vector3(6, 1.5f, 6), Vector3(0, 0, 0), false},
      {"on top of that block", Vector3(0, 0.75f, 0), Vector3(6, 1.5f, 6), Vector3(0, 1.5f, 0), true},
      {"inside a sunken block", Vector3(0, 0.5f, 0), Vector3(6, 3.f, 6), Vector3(0, 0, 0), false},
      {"on a thin slab", Vector3(0, 3.05f, 0), Vector3(6, 0.1f, 6), Vector3(0, 3.1f, 0), true},
      {"under that slab", Vector3(0, 3.05f, 0), Vector3(6, 0.1f, 6), Vector3(0, 0, 0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Floor();
    Box("Block", c.centre, c.size);
    NavMeshSurface* s = Surface();
    NavMeshHit hit;
    EXPECT_EQ(NavMesh::SamplePosition(c.probe, &hit, 0.3f), c.walkable)
        << hit.position.x << " " << hit.position.y << " " << hit.position.z;
    (void)s;
    for (GameObject* o : scene->AllObjects()) DestroyImmediate(o);
    Frames(1);
  }
}
