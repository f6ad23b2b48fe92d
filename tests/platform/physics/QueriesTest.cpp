// Ray casts and sphere overlaps with layer masks and triggers, and the static
// geometry the navmesh bakes from.
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// Places boxes at known positions and checks what ray casts, sphere overlaps and the static
// geometry lists return for them. The helpers make a box with a layer and a trigger flag, and turn
// collider lists into names that can be compared. The ray and overlap tests do not step the world
// between a change and a query, so they require changes to show at once. The last tests look at
// colliders that have no Rigidbody, and at a version number that grows when this static geometry
// changes.
GameObject* Box(const std::string& name, const Vector3& pos, int layer = 0, bool trigger = false) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(pos);
  go->layer = layer;
  go->AddComponent<BoxCollider>()->isTrigger = trigger;
  return go;
}

// Keeps the order of the list, so a comparison of names also checks the order of the results.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
  std::vector<std::string> out;
  for (Collider* c : cs) out.push_back(c->name());
  return out;
}

}  // namespace

TEST_F(PhysicsTest, RaycastFindsTheClosestColliderOnTheMask) {
  // The boxes are one unit wide, so a ray from the origin meets a face half a unit before the
  // centre: Near at 2.5, Far at 5.5, Sensor at 1 and Body at 3.5.
  Box("Near", Vector3(0, 0, 3), 8);
  Box("Far", Vector3(0, 0, 6), 9);
  // The closest box on the ray, sharing layer 9 with Far. The case that masks layer 9 and ignores
  // triggers must therefore pass through it to reach Far.
  Box("Sensor", Vector3(0, 0, 1.5f), 9, true);
  GameObject* body = Box("Body", Vector3(0, 0, -4));
  body->AddComponent<Rigidbody>()->SetUseGravity(false);

  struct Case {
    const char* name;
    Vector3 dir;
    int mask;
    QueryTriggerInteraction triggers;
    const char* expected;  // null: no hit
    float distance;
  } cases[] = {
      {"closest solid", {0, 0, 1}, Physics::AllLayers, QueryTriggerInteraction::Ignore, "Near", 2.5f},
      {"trigger counts", {0, 0, 1}, Physics::AllLayers, QueryTriggerInteraction::Collide, "Sensor", 1.f},
      {"global setting counts triggers",
       {0, 0, 1},
       Physics::AllLayers,
       QueryTriggerInteraction::UseGlobal,
       "Sensor",
       1.f},
      {"masked out", {0, 0, 1}, 1 << 9, QueryTriggerInteraction::Ignore, "Far", 5.5f},
      {"nothing on the mask", {0, 0, 1}, 1 << 10, QueryTriggerInteraction::Collide, nullptr, 0},
      {"a body's collider", {0, 0, -1}, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, "Body", 3.5f},
      {"empty direction", {0, 0, 0}, Physics::AllLayers, QueryTriggerInteraction::Collide, nullptr, 0},
  };
  // A direction of zero length is a plain miss, even with all layers and triggers allowed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    bool got =
        Physics::Raycast(Vector3(0, 0, 0), c.dir, hit, std::numeric_limits<float>::infinity(), c.mask, c.triggers);
    // Fatal on failure, because the lines below use hit.collider, which only a hit fills in.
    ASSERT_EQ(got, c.expected != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.collider->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The rays start at the origin along z, so the point is the direction times the distance: -1 *
    // 3.5 = -3.5 for Body. The normal points back along the ray.
    EXPECT_NEAR(hit.point.z, c.dir.z * c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -c.dir.z, 1e-3f);
  }
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, -1), hit, 10.f, Physics::AllLayers));
  EXPECT_EQ(hit.rigidbody(), body->GetComponent<Rigidbody>());
  // The face of Near is at 2.5, just past the limit of 2.4. Triggers have to be ignored here, or
  // Sensor at distance 1 would be hit.
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), 2.4f, Physics::AllLayers,
                                QueryTriggerInteraction::Ignore));  // too short
  // Started inside a collider: that one is not hit, the next one is.
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 3), Vector3(0, 0, 1), hit, 100.f, Physics::AllLayers));
  EXPECT_EQ(hit.collider->name(), "Far");
}

TEST_F(PhysicsTest, RaycastSeesChangesMadeThisFrame) {
  GameObject* wall = Box("Wall", Vector3(0, 0, 3));
  EXPECT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1)));  // created, no step yet
  wall->transform()->SetPosition(Vector3(10, 0, 3));
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1)));  // moved away
  // Back in the ray's path, so the next miss can only come from the disabled collider.
  wall->transform()->SetPosition(Vector3(0, 0, 3));
  wall->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1)));
  wall->GetComponent<BoxCollider>()->SetEnabled(true);
  // A depth of 4 reaches 2 units from the centre at z = 3, which brings the front face to z = 1.
  wall->GetComponent<BoxCollider>()->size = Vector3(1, 1, 4);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), hit));
  EXPECT_NEAR(hit.distance, 1.f, 1e-3f);  // resized
  wall->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1)));
}

TEST_F(PhysicsTest, OverlapSphereWithMasksAndTriggers) {
  Box("RoomA", Vector3(0, 0, 0), 8);
  Box("RoomB", Vector3(2, 0, 0), 8);
  Box("Sensor", Vector3(0, 1, 0), 8, true);
  Box("Prop", Vector3(-1.5f, 0, 0), 9);
  // Out of reach for the spheres of radius 2, but within the radius of 50 used with the empty
  // mask, where the mask alone must keep the result empty.
  Box("Distant", Vector3(20, 0, 0), 8);
  // Two colliders on one body are reported separately, each once.
  GameObject* fighter = Box("Fighter", Vector3(0, 0, -2), 10);
  fighter->AddComponent<Rigidbody>()->SetKinematic(true);
  // The hand has no Rigidbody, so its sphere is a second collider on the fighter's body.
  GameObject* hand = GameObject::Create("Hand", fighter->transform());
  hand->layer = 10;
  hand->transform()->SetPosition(Vector3(0, 0, -1.5f));
  hand->AddComponent<SphereCollider>()->radius = 0.3f;

  using Q = QueryTriggerInteraction;
  struct Case {
    const char* name;
    float radius;
    int mask;
    Q triggers;
    std::vector<std::string> expected;  // in the order the colliders joined the world
  } cases[] = {
      {"rooms, triggers ignored", 2.f, 1 << 8, Q::Ignore, {"RoomA", "RoomB"}},
      {"rooms and sensor", 2.f, 1 << 8, Q::Collide, {"RoomA", "RoomB", "Sensor"}},
      {"small sphere", 0.2f, Physics::AllLayers, Q::Ignore, {"RoomA"}},
      {"everything near", 2.f, Physics::AllLayers, Q::Ignore, {"RoomA", "RoomB", "Prop", "Fighter", "Hand"}},
      {"one layer", 2.f, 1 << 9, Q::Collide, {"Prop"}},
      {"empty mask", 50.f, 0, Q::Collide, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sphere of radius 0.2 lies wholly inside RoomA and must still find it: being contained
    // counts as overlap, not only crossing a face.
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0, 0, 0), c.radius, c.mask, c.triggers)), c.expected);
  }
  // A ray reports the very collider it hit on a many-collider body.
  RaycastHit hit;
  // From z = -1 the hand's sphere begins at -1.5 + 0.3 = -1.2 and the fighter's box at -1.5. The
  // hand is met first, after 0.2, though both belong to one body.
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, -1), Vector3(0, 0, -1), hit, 10.f, 1 << 10));
  EXPECT_EQ(hit.collider->name(), "Hand");
  EXPECT_EQ(hit.rigidbody(), fighter->GetComponent<Rigidbody>());
  EXPECT_NEAR(hit.distance, 0.2f, 1e-3f);

  std::vector<Collider*> reused;
  // Fills the caller's vector and returns the number of colliders found.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3(20, 0, 0), 1.f, reused), 1);
  EXPECT_EQ(Names(reused), std::vector<std::string>{"Distant"});
}

TEST_F(PhysicsTest, StaticGeometryForTheNavmesh) {
  // The starting value itself does not matter; the test only compares versions with each other.
  uint64_t v0 = world->staticGeometryVersion();
  GameObject* floor = Box("Floor", Vector3(0, -0.5f, 0), 0);
  floor->GetComponent<BoxCollider>()->size = Vector3(10, 1, 10);
  Box("Wall", Vector3(3, 1, 0), 11);
  uint64_t v1 = world->staticGeometryVersion();
  EXPECT_GT(v1, v0);

  // Bodies and triggers are not static geometry.
  GameObject* crate = Box("Crate", Vector3(0, 3, 0));
  // The crate is a plain box without a body until this call, yet the version read after the ticks
  // must still equal v1.
  crate->AddComponent<Rigidbody>();
  Box("Sensor", Vector3(0, 0, 3), 0, true);
  Tick(0.5f);
  EXPECT_EQ(world->staticGeometryVersion(), v1);

  std::vector<float> verts;
  std::vector<int> tris;
  // The mask holds layer 0 only, which leaves out the wall on layer 11. A box has 6 faces of 2
  // triangles, so 12 * 3 = 36 indices.
  world->CollectStaticGeometry(1 << 0, verts, tris);
  ASSERT_EQ(tris.size(), 36u);  // the floor's 12 triangles
  float minY = 1e9f, maxY = -1e9f, maxX = -1e9f;
  // The vertices are a flat list of x, y, z, hence the step of 3. The bounds come out in world
  // space: y = -0.5 with half a height of 0.5 gives -1 to 0, and half of 10 gives x = 5.
  for (size_t i = 0; i < verts.size(); i += 3) {
    minY = std::min(minY, verts[i + 1]);
    maxY = std::max(maxY, verts[i + 1]);
    maxX = std::max(maxX, verts[i]);
  }
  EXPECT_NEAR(minY, -1.f, 1e-4f);
  EXPECT_NEAR(maxY, 0.f, 1e-4f);
  EXPECT_NEAR(maxX, 5.f, 1e-4f);
  // Top faces wind counter-clockwise seen from above (normal up).
  bool upFace = false;
  for (size_t t = 0; t < tris.size(); t += 3) {
    auto v = [&](int k) {
      int i = tris[t + size_t(k)] * 3;
      return Vector3(verts[size_t(i)], verts[size_t(i) + 1], verts[size_t(i) + 2]);
    };
    Vector3 n = glm::cross(v(1) - v(0), v(2) - v(0));
    // Picks the triangles that lie wholly in the top face at y = 0. Those of the sides and the
    // bottom have a corner at y = -1.
    if (v(0).y > -0.01f && v(1).y > -0.01f && v(2).y > -0.01f) {
      EXPECT_GT(n.y, 0.f);
      upFace = true;
    }
  }
  // Without this the test would pass even if no triangle had met the condition above.
  EXPECT_TRUE(upFace);
  // Emptied so that the next size covers one call alone: floor and wall, 2 * 36 = 72, without the
  // crate and the sensor.
  verts.clear();
  tris.clear();
  world->CollectStaticGeometry(Physics::AllLayers, verts, tris);
  EXPECT_EQ(tris.size(), 72u);

  // Moving or removing static geometry bumps the version.
  floor->transform()->SetPosition(Vector3(0, -1, 0));
  // Read straight after the move, with no step between, so the version has to notice the new
  // position by itself.
  EXPECT_GT(world->staticGeometryVersion(), v1);
  uint64_t v2 = world->staticGeometryVersion();
  floor->SetActive(false);
  EXPECT_GT(world->staticGeometryVersion(), v2);
}

TEST_F(PhysicsTest, StaticCollidersAreListedInEnableOrder) {
  Box("Floor", Vector3(0, -0.5f, 0), 0);
  GameObject* wall = Box("Wall", Vector3(3, 1, 0), 11);
  Box("Sensor", Vector3(0, 0, 3), 0, true);
  // The Rigidbody takes the crate out of the static list, as the trigger flag does for the sensor.
  Box("Crate", Vector3(0, 3, 0))->AddComponent<Rigidbody>();
  std::vector<std::string> seen;
  world->ForEachStaticCollider(
      [&](Collider& c) { seen.push_back(c.name() + "@" + std::to_string(c.gameObject()->layer)); });
  EXPECT_EQ(seen, (std::vector<std::string>{"Floor@0", "Wall@11"}));
  // A disabled collider drops out of the very next listing, without a step.
  wall->GetComponent<BoxCollider>()->SetEnabled(false);
  seen.clear();
  world->ForEachStaticCollider([&](Collider& c) { seen.push_back(c.name()); });
  EXPECT_EQ(seen, std::vector<std::string>{"Floor"});
}
