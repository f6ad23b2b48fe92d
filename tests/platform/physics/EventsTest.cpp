// Trigger and collision events: the matrix of body kinds, and enter/stay/exit
// through disabling, deactivating and re-activating.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;
using physics_test::Recorder;

namespace {

// Builds small scenes of colliders, steps the world and checks which enter, stay and exit messages
// reach the recorders on both sides. The first test runs a table of body-kind pairs; the later
// ones each set up one situation, such as movement, disabling, ignored layers, handlers that
// destroy or deactivate, or a listener added late. Objects are placed first and the world is
// stepped before a recorder is read, because the expected messages come out of the steps. A test
// that goes round a loop clears the logs or destroys its objects, so one round cannot add to the
// counts of the next.
enum Kind { StaticSolid, StaticTrigger, KinematicSolid, KinematicTrigger, DynamicSolid, DynamicTrigger };
// Indexed directly by a Kind value, so the order must follow the enum. The names only label
// failure traces.
const char* kKindNames[] = {"StaticSolid",      "StaticTrigger", "KinematicSolid",
                            "KinematicTrigger", "DynamicSolid",  "DynamicTrigger"};
// None means no enter of either sort on either side. Trigger and Collide exclude each other: the
// test also demands zero enters of the other sort.
enum Expect { None, Trigger, Collide };

struct MatrixCase {
  Kind a, b;
  Expect expect;
};

// Lists each unordered pair once, 6 * 7 / 2 = 21 rows, so a seventh kind would need seven more.
// Two rules cover the rows: two solids collide when at least one is dynamic, and a pair with a
// trigger in it reports a trigger unless both sides are static.
const MatrixCase kMatrix[] = {
    {StaticSolid, StaticSolid, None},
    {StaticSolid, StaticTrigger, None},
    {StaticSolid, KinematicSolid, None},
    {StaticSolid, KinematicTrigger, Trigger},
    {StaticSolid, DynamicSolid, Collide},
    {StaticSolid, DynamicTrigger, Trigger},
    {StaticTrigger, StaticTrigger, None},
    {StaticTrigger, KinematicSolid, Trigger},
    {StaticTrigger, KinematicTrigger, Trigger},
    {StaticTrigger, DynamicSolid, Trigger},
    {StaticTrigger, DynamicTrigger, Trigger},
    {KinematicSolid, KinematicSolid, None},
    {KinematicSolid, KinematicTrigger, Trigger},
    {KinematicSolid, DynamicSolid, Collide},
    {KinematicSolid, DynamicTrigger, Trigger},
    {KinematicTrigger, KinematicTrigger, Trigger},
    {KinematicTrigger, DynamicSolid, Trigger},
    {KinematicTrigger, DynamicTrigger, Trigger},
    {DynamicSolid, DynamicSolid, Collide},
    {DynamicSolid, DynamicTrigger, Trigger},
    {DynamicTrigger, DynamicTrigger, Trigger},
};

GameObject* MakeKind(Kind kind, const std::string& name, const Vector3& pos) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(pos);
  // The static kinds differ from the rest only by having no Rigidbody at all.
  if (kind == KinematicSolid || kind == KinematicTrigger || kind == DynamicSolid || kind == DynamicTrigger) {
    auto* rb = go->AddComponent<Rigidbody>();
    // Without gravity a dynamic body does not fall away from its partner, so the overlap set up by
    // the test lasts through the steps.
    rb->SetUseGravity(false);
    rb->SetKinematic(kind == KinematicSolid || kind == KinematicTrigger);
  }
  auto* box = go->AddComponent<BoxCollider>();
  box->isTrigger = kind == StaticTrigger || kind == KinematicTrigger || kind == DynamicTrigger;
  go->AddComponent<Recorder>();
  return go;
}

}  // namespace

TEST_F(PhysicsTest, EventMatrixOfBodyKinds) {
  for (const MatrixCase& c : kMatrix) {
    SCOPED_TRACE(std::string(kKindNames[c.a]) + " vs " + kKindNames[c.b]);
    GameObject* a = MakeKind(c.a, "A", Vector3(0, 0, 0));
    // Default boxes are one unit wide, so centres 0.5 apart overlap by 0.5 on x and the pair
    // touches from the first step without moving.
    GameObject* b = MakeKind(c.b, "B", Vector3(0.5f, 0, 0));
    Steps(3);
    // Both objects carry a recorder and must agree: an event is reported to each side, whichever
    // of the two has the body.
    for (GameObject* go : {a, b}) {
      Recorder* r = go->GetComponent<Recorder>();
      // The overlap lasts for several steps, so an exact count of 1 also shows that an enter is
      // not repeated while the pair stays together.
      EXPECT_EQ(r->triggerEnters, c.expect == Trigger ? 1 : 0) << go->name;
      EXPECT_EQ(r->collisionEnters, c.expect == Collide ? 1 : 0) << go->name;
      if (c.expect == Trigger) {
        EXPECT_GE(r->triggerStays, 1) << go->name;
      }
    }
    DestroyImmediate(a);
    DestroyImmediate(b);
    // The next row builds its pair at the same spot. This step lets the world run once without the
    // old pair first.
    Steps(1);
  }
}

TEST_F(PhysicsTest, CollisionReportsTheOtherBodyAndContacts) {
  GameObject* floor = Make("Floor", Vector3(0, -0.5f, 0));
  // The box is 1 high and centred at y = -0.5, which puts its top face at y = 0. The ball has to
  // fall half a unit to touch it.
  floor->AddComponent<BoxCollider>()->size = Vector3(10, 1, 10);
  floor->AddComponent<Recorder>();
  GameObject* ball = Make("Ball", Vector3(0, 1, 0));
  auto* rb = ball->AddComponent<Rigidbody>();
  ball->AddComponent<SphereCollider>();
  auto* rec = ball->AddComponent<Recorder>();
  Tick(1.5f);
  // Fatal on failure, because the checks below read lastCollision, which is only filled in by a
  // collision enter.
  ASSERT_EQ(rec->collisionEnters, 1);
  EXPECT_EQ(rec->lastCollision.gameObject(), floor);
  // A Collision describes the other party. The floor has no Rigidbody, so the ball sees null here
  // and knows the floor only through gameObject(), while the floor's record below names the ball's
  // body.
  EXPECT_EQ(rec->lastCollision.rigidbody, nullptr);
  ASSERT_GE(rec->lastCollision.contactCount, 1);
  EXPECT_GT(rec->lastCollision.GetContact(0).normal.y, 0.9f);  // from the floor toward the ball
  Recorder* floorRec = floor->GetComponent<Recorder>();
  EXPECT_EQ(floorRec->collisionEnters, 1);
  EXPECT_EQ(floorRec->lastCollision.rigidbody, rb);
  EXPECT_GT(floorRec->collisionStays, 10);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);  // resting on the floor
}

TEST_F(PhysicsTest, TriggerUnderMovingKinematicBodyEntersAndExits) {
  // A fighter (kinematic capsule) carrying a hit volume on a child, walking past a target.
  GameObject* fighter = Make("Fighter", Vector3(-5, 0, 0));
  fighter->AddComponent<Rigidbody>()->SetKinematic(true);
  fighter->AddComponent<CapsuleCollider>()->center = Vector3(0, 1, 0);
  // The position is given in world space even with a parent, so the volume sits one unit ahead of
  // the fighter on x.
  GameObject* volume = Make("HitVolume", Vector3(-4, 1, 0), fighter->transform());
  auto* box = volume->AddComponent<BoxCollider>();
  box->isTrigger = true;
  auto* volumeRec = volume->AddComponent<Recorder>();
  GameObject* target = Make("Target", Vector3(0, 1, 5));
  target->AddComponent<Rigidbody>()->SetKinematic(true);
  target->AddComponent<CapsuleCollider>();
  auto* targetRec = target->AddComponent<Recorder>();

  // The child has no Rigidbody of its own, so its collider belongs to the body of its parent. The
  // walk below depends on this, as only the fighter is moved.
  EXPECT_EQ(box->attachedRigidbody(), fighter->GetComponent<Rigidbody>());
  // 100 moves of 0.1 make 10 units: the volume goes from x = -4 to x = 6 and passes the target at
  // x = 0 completely, which gives one enter and one exit.
  for (int i = 0; i < 100; ++i) {
    fighter->transform()->Translate(Vector3(0.1f, 0, 0));
    // The first pass brings the target in from z = 5. Later passes write the same position again,
    // which must not break the contact or start it anew.
    target->transform()->SetPosition(Vector3(0, 1, 0));
    engine.Tick(1.f / 60.f);
  }
  // The fighter's own capsule is on the same body: never reported.
  EXPECT_EQ(volumeRec->log, (std::vector<std::string>{"enter Target", "exit Target"}));
  // Stays are counted but not logged, so two entries are the whole expected log. The fighter's
  // solid capsule also passes the target, but two kinematic solids report nothing.
  EXPECT_EQ(targetRec->log, (std::vector<std::string>{"enter HitVolume", "exit HitVolume"}));
}

TEST_F(PhysicsTest, DisableDeactivateAndReactivateSendExitsAndEntersAgain) {
  GameObject* volume = Make("Volume", Vector3(0, 0, 0));
  volume->AddComponent<Rigidbody>()->SetKinematic(true);
  auto* box = volume->AddComponent<BoxCollider>();
  box->isTrigger = true;
  auto* volumeRec = volume->AddComponent<Recorder>();
  GameObject* target = Make("Target", Vector3(0.2f, 0, 0));
  target->AddComponent<SphereCollider>();
  auto* targetRec = target->AddComponent<Recorder>();
  Steps(2);
  // Fatal on failure: each case below starts from a pair that is already touching.
  ASSERT_EQ(targetRec->log, std::vector<std::string>{"enter Volume"});

  // Each case runs off, two steps, on, two steps, and must leave the same exit and enter in the
  // target's log.
  struct Case {
    const char* name;
    std::function<void()> off, on;
  };
  // The third case does both switches in off and leaves on empty. No step ever sees the volume
  // inactive, yet the exit and the new enter are still due.
  std::vector<Case> cases = {
      {"collider disabled", [&] { box->SetEnabled(false); }, [&] { box->SetEnabled(true); }},
      {"object deactivated", [&] { volume->SetActive(false); }, [&] { volume->SetActive(true); }},
      // An attack window re-opened within one frame: off and on before any step.
      {"off and on at once",
       [&] {
         volume->SetActive(false);
         volume->SetActive(true);
       },
       [] {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The recorders live through all the cases, so without clearing, the messages of the earlier
    // ones would show up in the exact comparison.
    targetRec->log.clear();
    volumeRec->log.clear();
    c.off();
    Steps(2);
    c.on();
    Steps(2);
    EXPECT_EQ(targetRec->log, (std::vector<std::string>{"exit Volume", "enter Volume"}));
    // The volume's own object hears its exit only while it stays active.
    if (std::string(c.name) == "collider disabled") {
      EXPECT_EQ(volumeRec->log, (std::vector<std::string>{"exit Target", "enter Target"}));
    } else if (std::string(c.name) == "object deactivated") {
      EXPECT_EQ(volumeRec->log, (std::vector<std::string>{"enter Target"}));
    }
  }

  // Destroyed while touching: the survivor is not handed a dead collider.
  targetRec->log.clear();
  DestroyImmediate(volume);
  Steps(2);
  // Unlike deactivating, destroying the volume leaves no exit entry at all in the survivor's log.
  EXPECT_TRUE(targetRec->log.empty());
}

TEST_F(PhysicsTest, LayersOfCollidersInsideOneBodyCountOneByOne) {
  // The sensor is on layer 8, the arm on 9 and the leg on 10, so one body has one ignored and one
  // reported collider. A filter applied to the whole body could not give that result.
  world->IgnoreLayerCollision(8, 9, true);
  GameObject* fighter = Make("Fighter", Vector3(0, 0, 0));
  fighter->AddComponent<Rigidbody>()->SetKinematic(true);
  // With radius 0.2 the parts span x from -0.5 to -0.1 and from 0.1 to 0.5. Both lie within the
  // sensor's box, so only the layer can tell them apart.
  for (auto [name, layer, x] : {std::tuple{"Arm", 9, -0.3f}, std::tuple{"Leg", 10, 0.3f}}) {
    GameObject* part = Make(name, Vector3(x, 0, 0), fighter->transform());
    part->layer = layer;
    part->AddComponent<SphereCollider>()->radius = 0.2f;
  }
  GameObject* sensor = Make("Sensor", Vector3(0, 0, 0));
  sensor->layer = 8;
  sensor->AddComponent<BoxCollider>()->isTrigger = true;
  auto* rec = sensor->AddComponent<Recorder>();
  Steps(2);
  EXPECT_EQ(rec->log, std::vector<std::string>{"enter Leg"});
  // Changing an object's layer takes effect at the next step.
  fighter->transform()->Find("Arm")->gameObject()->layer = 11;
  Steps(2);
  // The arm's enter is added behind the leg's. The leg is not reported again, so changing one
  // collider's layer leaves its sibling's contact alone.
  EXPECT_EQ(rec->log, (std::vector<std::string>{"enter Leg", "enter Arm"}));
}

TEST_F(PhysicsTest, IgnoredLayersNeitherCollideNorReport) {
  world->IgnoreLayerCollision(8, 9, true);
  GameObject* floor = Make("Floor", Vector3(0, -0.5f, 0));
  floor->layer = 8;
  floor->AddComponent<BoxCollider>()->size = Vector3(10, 1, 10);
  GameObject* ghost = Make("Ghost", Vector3(0, 1, 0));
  ghost->layer = 9;
  ghost->AddComponent<Rigidbody>();
  ghost->AddComponent<SphereCollider>();
  auto* rec = ghost->AddComponent<Recorder>();
  // The sensor lies in the ghost's path, so the fall tests the ignored layers against a trigger as
  // well as against the solid floor.
  GameObject* sensor = Make("Sensor", Vector3(0, 0, 0));
  sensor->layer = 8;
  sensor->AddComponent<BoxCollider>()->isTrigger = true;
  Tick(1.f);
  EXPECT_LT(ghost->transform()->position().y, -1.f);  // fell through
  EXPECT_EQ(rec->enters(), 0);
  // Set as (8, 9) and asked as (9, 8): the order of the two layers does not matter.
  EXPECT_TRUE(world->GetIgnoreLayerCollision(9, 8));
}

namespace {
// What game code does from inside a contact: a projectile that returns itself to
// the pool, and a trap that destroys what it touched.
class SelfDeactivator : public Behaviour {
 public:
  // Deactivates its own object in the middle of event delivery, while an enter for a second target
  // of the same step may still be waiting.
  void OnTriggerEnter(Collider*) override { gameObject()->SetActive(false); }
};
class Crusher : public Behaviour {
 public:
  // The other object is destroyed before this call returns, so whatever is delivered afterwards
  // must not use its collider.
  void OnTriggerEnter(Collider* other) override { DestroyImmediate(other->gameObject()); }
};
}  // namespace

TEST_F(PhysicsTest, HandlersMayDeactivateOrDestroyDuringEvents) {
  for (bool destroyOther : {false, true}) {
    SCOPED_TRACE(destroyOther ? "destroys the other object" : "deactivates itself");
    GameObject* shot = Make("Shot", Vector3(0, 0, 0));
    shot->AddComponent<Rigidbody>()->SetKinematic(true);
    shot->AddComponent<SphereCollider>()->isTrigger = true;
    if (destroyOther)
      shot->AddComponent<Crusher>();
    else
      shot->AddComponent<SelfDeactivator>();
    GameObject* targets[2];
    for (int i = 0; i < 2; ++i) {
      // The targets stand at x = 0.3 and x = 0.6. Spheres of the default radius 0.5 touch up to a
      // distance of 1, so both overlap the shot from the start.
      targets[i] = Make("Target" + std::to_string(i), Vector3(0.3f * float(i + 1), 0, 0));
      targets[i]->AddComponent<SphereCollider>();
      targets[i]->AddComponent<Recorder>();
    }
    // These handles turn false once their object is destroyed. The raw pointers in targets would
    // dangle in the round that destroys them.
    Ptr<GameObject> t0(targets[0]), t1(targets[1]);
    Steps(3);
    for (const Ptr<GameObject>& t : {t0, t1}) {
      if (!t) continue;
      // Whoever heard an enter hears its exit, and nothing more.
      const auto& log = t->GetComponent<Recorder>()->log;
      int enters = int(std::count(log.begin(), log.end(), "enter Shot"));
      int exits = int(std::count(log.begin(), log.end(), "exit Shot"));
      EXPECT_LE(enters, 1);
      // Equal counts rule out an exit without an enter as well as an enter whose exit is lost.
      EXPECT_EQ(enters, exits);
    }
    if (destroyOther) {
      EXPECT_FALSE(t0);
      EXPECT_FALSE(t1);
    } else {
      // Both contacts began in the same step: each target hears it, then the exit.
      EXPECT_FALSE(shot->activeSelf());
      for (const Ptr<GameObject>& t : {t0, t1})
        EXPECT_EQ(t->GetComponent<Recorder>()->log, (std::vector<std::string>{"enter Shot", "exit Shot"}));
    }
    // In the destroying round both handles give null here, so only the shot is left to remove.
    for (GameObject* go : {shot, t0.get(), t1.get()})
      if (go) DestroyImmediate(go);
    Steps(1);
  }
}

// Objects without a listener are passed by; one added while the pair touches hears the
// pair's next steps as stays, and the other side losing its listener changes nothing for it.
TEST_F(PhysicsTest, AListenerAddedOrRemovedMidOverlapHearsFromThenOn) {
  GameObject* zone = MakeKind(StaticTrigger, "Zone", Vector3(0, 0, 0));
  GameObject* walker = Make("Walker", Vector3(0.5f, 0, 0));
  auto* rb = walker->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetKinematic(true);
  walker->AddComponent<BoxCollider>();
  Steps(2);
  auto* late = walker->AddComponent<Recorder>();
  // Exactly one stay per step is expected, so these two steps give 2.
  Steps(2);
  EXPECT_EQ(late->triggerEnters, 0) << "the pair began before it listened";
  EXPECT_EQ(late->triggerStays, 2);
  // Takes the listener off the zone but leaves its collider, so the overlap itself goes on.
  Destroy(zone->GetComponent<Recorder>());
  Steps(3);
  // 2 stays from before plus 3 from these steps. A total of 5 shows that no step was skipped or
  // counted twice when the zone stopped listening.
  EXPECT_EQ(late->triggerStays, 5) << "the other side still hears every step";
  walker->transform()->SetPosition(Vector3(5, 0, 0));
  Steps(1);
  EXPECT_EQ(late->triggerExits, 1);
}
