// The component lifecycle: order of callbacks for active, inactive, disabled,
// instantiated and destroyed objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Calls of all Recorders in the order they happened. SetUp empties it, and tests empty it again to
// leave out the calls of their preparation.
std::vector<std::string> journal;

class Recorder : public Component {
 public:
  // Prefix of each entry, read at the moment of the call.
  std::string id = "A";
  void Awake() override { journal.push_back(id + ".Awake"); }
  void OnEnable() override { journal.push_back(id + ".OnEnable"); }
  void Start() override { journal.push_back(id + ".Start"); }
  void FixedUpdate() override { journal.push_back(id + ".FixedUpdate"); }
  void Update() override { journal.push_back(id + ".Update"); }
  void LateUpdate() override { journal.push_back(id + ".LateUpdate"); }
  void OnDisable() override { journal.push_back(id + ".OnDisable"); }
  void OnDestroy() override { journal.push_back(id + ".OnDestroy"); }
};

// Overrides nothing per frame: the scheduler must never list it.
class Quiet : public Component {};

class LifecycleTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    journal.clear();
  }
  // On an active object, Awake and OnEnable run inside AddComponent, before the id is set, so they
  // are logged as "A" whatever id is passed. Callers clear the journal before checking the later
  // calls.
  Recorder* Add(GameObject* go, const std::string& id) {
    auto* r = go->AddComponent<Recorder>();
    r->id = id;
    return r;
  }
};

struct Case {
  const char* name;
  std::function<void(Scene&)> act;  // builds objects and changes their state
  // The whole journal after act and one tick, so an extra call fails the case just as a missing
  // one does.
  std::vector<std::string> expected;
};

TEST_F(LifecycleTest, CallOrderTable) {
  const std::vector<Case> cases = {
      {"active object wakes and enables at once, starts before the first fixed step",
       [](Scene& s) { s.CreateGameObject("o")->AddComponent<Recorder>(); },
       {"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}},
      {"inactive object gets nothing",
       [](Scene& s) {
         auto* go = s.CreateGameObject("o");
         // Must come before AddComponent, which would wake the component at once on an active
         // object.
         go->SetActive(false);
         go->AddComponent<Recorder>();
       },
       {}},
      {"disabled component still wakes, never enables or starts",
       [](Scene& s) {
         auto* go = s.CreateGameObject("o");
         go->SetActive(false);
         // The object is inactive at this point, so the component can be disabled before any
         // callback has run. On an active object OnEnable would already be in the journal.
         go->AddComponent<Recorder>()->SetEnabled(false);
         go->SetActive(true);
       },
       {"A.Awake"}},
      {"deactivating runs OnDisable; reactivating enables again without a second Awake or Start",
       [](Scene& s) {
         auto* go = s.CreateGameObject("o");
         go->AddComponent<Recorder>();
         // Off and on again before any frame has run. Start is still due at that time, which is
         // why it appears once, after the second OnEnable.
         go->SetActive(false);
         go->SetActive(true);
       },
       {"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}},
      {"component order, parents before children",
       [](Scene& s) {
         auto* parent = s.CreateGameObject("p");
         // Inactive while the hierarchy is built, so all ids are set before the first callback and
         // one SetActive wakes everything together.
         parent->SetActive(false);
         auto* child = GameObject::Create("c", parent->transform());
         auto* r1 = parent->AddComponent<Recorder>();
         r1->id = "P1";
         auto* r2 = parent->AddComponent<Recorder>();
         r2->id = "P2";
         child->AddComponent<Recorder>()->id = "C";
         // Awake and OnEnable run as a pair for one component before the next one wakes. The
         // object is off again before the tick, so no Start follows.
         parent->SetActive(true);
         parent->SetActive(false);
       },
       {"P1.Awake", "P1.OnEnable", "P2.Awake", "P2.OnEnable", "C.Awake", "C.OnEnable", "P1.OnDisable", "P2.OnDisable",
        "C.OnDisable"}},
      {"destroy takes effect at the end of the frame",
       [](Scene& s) {
         auto* go = s.CreateGameObject("o");
         go->AddComponent<Recorder>();
         // The object still gets its full first frame, Start included, before OnDisable and
         // OnDestroy end it.
         Destroy(go);
       },
       {"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}},
      {"destroy immediate runs OnDisable and OnDestroy at once",
       [](Scene& s) {
         auto* go = s.CreateGameObject("o");
         go->AddComponent<Recorder>();
         DestroyImmediate(go);
       },
       {"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnDestroy"}},
      {"an object that never woke gets no OnDestroy",
       [](Scene& s) {
         auto* go = s.CreateGameObject("o");
         go->SetActive(false);
         go->AddComponent<Recorder>();
         DestroyImmediate(go);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case keeps Recorders of the last one out of the journal. Clearing comes
    // after the swap, so anything logged while the old scene goes is dropped as well.
    engine.SetScene(std::make_unique<Scene>("case"));
    journal.clear();
    c.act(*Scene::Active());
    // One frame of a fixed step: 0.02 s of scaled time.
    engine.Tick(0.02f);
    EXPECT_EQ(journal, c.expected);
  }
}

TEST_F(LifecycleTest, InstantiateRunsAwakeAndOnEnableBeforeReturning) {
  Prefab prefab("Thing", [](GameObject& root) {
    root.AddComponent<Recorder>()->id = "R";
    GameObject::Create("Child", root.transform())->AddComponent<Recorder>()->id = "C";
  });
  EXPECT_TRUE(journal.empty()) << "templates never run the lifecycle";
  // The ids were set on the template, which never wakes, and are copied with it. So even Awake is
  // logged as R and C here, not as the default "A".
  GameObject* copy = Instantiate(prefab, Vector3(1, 2, 3), math::identity);
  EXPECT_EQ(journal, (std::vector<std::string>{"R.Awake", "R.OnEnable", "C.Awake", "C.OnEnable"}));
  EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
  ASSERT_EQ(copy->transform()->childCount(), 1);
  EXPECT_EQ(copy->transform()->GetChild(0)->gameObject()->name, "Child");
}

TEST_F(LifecycleTest, InstantiatedInactiveTemplateStaysAsleep) {
  Prefab prefab("Sleeper", [](GameObject& root) {
    root.AddComponent<Recorder>();
    root.SetActive(false);
  });
  // The copy takes over the template's inactive state, so nothing runs until SetActive below.
  GameObject* copy = Instantiate(prefab);
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_TRUE(journal.empty());
  copy->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
}

TEST_F(LifecycleTest, ComponentDisabledDuringUpdateMissesLaterCallsButOthersRun) {
  auto* go = scene->CreateGameObject("o");
  auto* a = Add(go, "A");
  auto* b = Add(go, "B");
  Frames(1);
  journal.clear();
  // The callbacks run inside SetEnabled, so the journal begins in the order of these three calls.
  // A gets no second Start when it is enabled again, and B is absent from the frame that follows.
  b->SetEnabled(false);
  a->SetEnabled(false);
  a->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"B.OnDisable", "A.OnDisable", "A.OnEnable", "A.FixedUpdate", "A.Update",
                                               "A.LateUpdate"}));
}

TEST_F(LifecycleTest, OnlyOverridingTypesAreScheduled) {
  // The flags belong to the type: they can be read without any object of it.
  EXPECT_TRUE(TypeOf<Recorder>().hasUpdate);
  EXPECT_TRUE(TypeOf<Recorder>().hasFixedUpdate);
  EXPECT_FALSE(TypeOf<Quiet>().hasUpdate);
  EXPECT_FALSE(TypeOf<Quiet>().hasLateUpdate);
}

TEST_F(LifecycleTest, TimeScaleZeroStopsFixedStepsButNotFrames) {
  auto* go = scene->CreateGameObject("o");
  Add(go, "A");
  Frames(1);
  journal.clear();
  Time::timeScale = 0.f;
  Frames(30);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.FixedUpdate"), 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.Update"), 30);
  // Put back to 1 before counting again; the 30 stopped frames leave no fixed steps to catch up
  // on.
  Time::timeScale = 1.f;
  journal.clear();
  // One second holds 1 / 0.02 = 50 fixed steps.
  Tick(1.f);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.FixedUpdate"), 50) << "0.02 s fixed steps";
}

TEST_F(LifecycleTest, PtrReadsNullOnceDestroyed) {
  auto* go = scene->CreateGameObject("o");
  Ptr<Recorder> comp = go->AddComponent<Recorder>();
  Ptr<GameObject> obj = go;
  Ptr<Transform> tr = go->transform();
  Destroy(go);
  EXPECT_TRUE(obj) << "a deferred destroy keeps the object until the end of the frame";
  Frames(1);
  EXPECT_FALSE(obj);
  EXPECT_EQ(comp.get(), nullptr);
  EXPECT_EQ(tr.get(), nullptr);

  auto* other = scene->CreateGameObject("p");
  Ptr<Recorder> c2 = other->AddComponent<Recorder>();
  // Destroys the component alone: its object stays alive and no longer finds it.
  DestroyImmediate(c2.get());
  EXPECT_EQ(c2, nullptr);
  EXPECT_EQ(other->GetComponent<Recorder>(), nullptr);
  EXPECT_NE(Ptr<GameObject>(other), nullptr);
}

TEST_F(LifecycleTest, FindSeesOnlyActiveObjectsAndBaseClassesMatch) {
  struct Base : Component {};
  struct Derived : Base {};
  auto* a = scene->CreateGameObject("Hidden");
  // Only a Derived is attached, so the queries for Base below can succeed only through
  // inheritance.
  a->AddComponent<Derived>();
  a->SetActive(false);
  EXPECT_EQ(Scene::Find("Hidden"), nullptr);
  EXPECT_EQ(Scene::FindObjectOfType<Base>(), nullptr);
  a->SetActive(true);
  EXPECT_EQ(Scene::Find("Hidden"), a);
  EXPECT_NE(Scene::FindObjectOfType<Base>(), nullptr) << "a subclass satisfies a query for its base";
  EXPECT_NE(a->GetComponent<Base>(), nullptr);
}

}  // namespace

TEST_F(LifecycleTest, ASystemThatAddsOthersBeforeItselfRunsOncePerFrame) {
  std::vector<std::string> ran;
  int added = 0;
  engine.AddSystem(FramePhase::EndOfFrame, [&] { ran.push_back("first"); });
  engine.AddSystem(FramePhase::EndOfFrame, [&] {
    ran.push_back("adder");
    // A scene waking here adds systems of earlier phases, and so moves this one.
    for (int i = 0; i < 40; ++i) engine.AddSystem(FramePhase::Animate, [&] { ++added; });
  });
  // Added after the adder, so it is still waiting when the 40 new systems push it back; it must
  // neither be skipped nor run twice.
  engine.AddSystem(FramePhase::EndOfFrame, [&] { ran.push_back("last"); });
  Frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "adder", "last"}));
  // The Animate step of this frame was over before the systems were added, so none of them has run
  // yet.
  EXPECT_EQ(added, 0);
}

TEST_F(LifecycleTest, HeldFramesRunOnlyTheHeldSystemsAndLetNoTimePass) {
  auto* go = scene->CreateGameObject("o");
  Add(go, "A");
  Frames(1);
  journal.clear();
  int heldSteps = 0, endOfFrames = 0;
  engine.AddSystem(FramePhase::Held, [&] {
    // Ends the hold from inside the third held frame.
    if (++heldSteps == 3) engine.HoldFrames(false);
  });
  engine.AddSystem(FramePhase::EndOfFrame, [&] { ++endOfFrames; });
  // Taken after one normal frame, so the checks below compare with a clock that has already moved.
  const float time = Time::time;
  const int frame = Time::frameCount;
  engine.HoldFrames(true);
  Frames(3);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(heldSteps, 3);
  // Exact equality is meant: held frames add nothing at all to the time, not just very little.
  EXPECT_EQ(Time::time, time);
  EXPECT_EQ(Time::frameCount, frame);
  // Three frames ran but the count is 1, so the first two held frames skipped their end-of-frame
  // systems.
  EXPECT_EQ(endOfFrames, 1) << "the frame that ends the hold ends as a frame does";
  Frames(1);
  // Still 3 after a normal frame: Held systems do not run once the hold is over.
  EXPECT_EQ(heldSteps, 3);
  EXPECT_EQ(Time::frameCount, frame + 1);
  EXPECT_GT(Time::time, time);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "A.Update"), journal.end());
}
