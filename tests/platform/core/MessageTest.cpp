// Named methods: SendMessage with each argument kind, response lists, copies
// of hierarchies with internal references.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Random.h"
#include "platform/core/Response.h"
#include "platform/core/Scene.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Receiver : public Component {
 public:
  // Kind and value of the latest call. Each call overwrites it, so it also tells which of several
  // calls came last.
  std::string last;
  void None() { last = "none"; }
  void Int(int v) { last = "int " + std::to_string(v); }
  void Float(float v) { last = "float " + std::to_string(v); }
  // The sum stands for the whole vector: (1, 2, 3) gives 6, which to_string writes with six
  // decimals as "6.000000".
  void Vec(Vector3 v) { last = "vec " + std::to_string(v.x + v.y + v.z); }
  void Str(const std::string& s) { last = "str " + s; }
  void Obj(GameObject* go) { last = "obj " + (go ? go->name : std::string("null")); }
};

class Linker : public Component {
 public:
  Ptr<Transform> hand;
  Ptr<Receiver> receiver;
  Ptr<GameObject> outside;
  std::vector<Ptr<Transform>> bones;
};

class MessageTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // These strings are the names that SendMessage and the wired calls of a Response look up.
    // SetUp runs before each test, so registering the same type again has to work. Obj names its
    // class explicitly, as its argument travels as a plain Object pointer.
    RegisterType<Receiver, Component>("Receiver")
        .Method("None", &Receiver::None)
        .Method("Int", &Receiver::Int)
        .Method("Float", &Receiver::Float)
        .Method("Vec", &Receiver::Vec)
        .Method("Str", &Receiver::Str)
        .Method<GameObject>("Obj", &Receiver::Obj);
  }
};

TEST_F(MessageTest, SendMessageDeliversEachArgumentKind) {
  auto* go = scene->CreateGameObject("target");
  auto* a = go->AddComponent<Receiver>();
  auto* b = go->AddComponent<Receiver>();
  struct Case {
    std::string method;
    MethodArg arg;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"None", {}, "none"},
      {"Int", 3, "int 3"},
      {"Float", 0.5f, "float 0.500000"},
      {"Vec", Vector3(1, 2, 3), "vec 6.000000"},
      {"Str", std::string("hi"), "str hi"},
      {"Obj", static_cast<Object*>(go), "obj target"},
      {"Int", 2.9f, "int 2"},  // animation events may carry a float for an int method
  };
  // In the last case 2.9f reaches Int as 2: the fraction is cut off, not rounded.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    EXPECT_TRUE(go->SendMessage(c.method, c.arg));
    EXPECT_EQ(a->last, c.expected);
    EXPECT_EQ(b->last, c.expected) << "every component that has the method receives it";
  }
  EXPECT_FALSE(go->SendMessage("Missing"));
  // The method exists here, so the result also tells the caller about an argument that does not
  // fit, not only about an unknown name.
  EXPECT_FALSE(go->SendMessage("Obj", Vector3(1, 0, 0))) << "an argument of the wrong kind calls nothing";
}

TEST_F(MessageTest, ResponseCallsWiredMethodsInOrderThenCodeListeners) {
  auto* go = scene->CreateGameObject("target");
  auto* r = go->AddComponent<Receiver>();
  std::vector<std::string> order;
  Response<GameObject*> response;
  // The entry holds the target, the type and method names, a fixed argument, and whether the value
  // given to Invoke replaces that argument. The target is the GameObject, and the type name leads
  // to the component on it.
  response.persistentCalls.push_back({Ptr<Object>(go), "Receiver", "Str", std::string("wired"), false});
  response.persistentCalls.push_back({Ptr<Object>(go), "Receiver", "Obj", {}, true});
  // Reads r->last while it runs. Finding "obj target" there shows that both wired calls came
  // before it, with Obj after Str.
  response.AddListener([&](GameObject* arg) { order.push_back("code " + arg->name + " after " + r->last); });
  response.Invoke(go);
  EXPECT_EQ(r->last, "obj target");
  EXPECT_EQ(order, (std::vector<std::string>{"code target after obj target"}));
}

TEST_F(MessageTest, ResponseToDestroyedTargetIsSkipped) {
  auto* go = scene->CreateGameObject("gone");
  go->AddComponent<Receiver>();
  Response<> response;
  response.persistentCalls.push_back({Ptr<Object>(go), "Receiver", "None", {}, false});
  DestroyImmediate(go);
  // Starts after the object is destroyed, so it gathers only what Invoke logs.
  testing_support::LogCapture log;
  response.Invoke();
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(MessageTest, CopyRepointsReferencesInsideTheHierarchyOnly) {
  auto* outsider = scene->CreateGameObject("Outsider");
  Prefab prefab("Fighter", [&](GameObject& root) {
    auto* hand = GameObject::Create("Hand", root.transform());
    auto* linker = root.AddComponent<Linker>();
    auto* rec = hand->AddComponent<Receiver>();
    linker->hand = hand->transform();
    linker->receiver = rec;
    linker->outside = outsider;
    // References inside a vector must be re-pointed too, element by element, to the root and hand
    // of each copy.
    linker->bones = {root.transform(), hand->transform()};
  });
  GameObject* a = Instantiate(prefab);
  GameObject* b = Instantiate(prefab);
  auto* la = a->GetComponent<Linker>();
  auto* lb = b->GetComponent<Linker>();
  Transform* handA = a->transform()->Find("Hand");
  ASSERT_NE(handA, nullptr);
  EXPECT_EQ(la->hand.get(), handA);
  EXPECT_EQ(la->receiver.get(), handA->gameObject()->GetComponent<Receiver>());
  // Two copies are needed for this check: references to one shared hand would make both sides
  // equal.
  EXPECT_NE(la->hand.get(), lb->hand.get()) << "each copy refers to its own parts";
  EXPECT_EQ(la->outside.get(), outsider) << "references outside the copied hierarchy stay";
  ASSERT_EQ(la->bones.size(), 2u);
  EXPECT_EQ(la->bones[0].get(), a->transform());
  EXPECT_EQ(la->bones[1].get(), handA);
  EXPECT_EQ(prefab.root()->GetComponent<Linker>()->hand.get(), prefab.root()->transform()->Find("Hand"))
      << "the template is untouched";
}

TEST_F(MessageTest, RandomRangesFollowTheirContracts) {
  Random::InitState(7);
  for (int i = 0; i < 2000; ++i) {
    // The upper end is excluded for integers, so only 2, 3 and 4 can come up. The float range
    // below may reach both its ends.
    int n = Random::Range(2, 5);
    ASSERT_GE(n, 2);
    ASSERT_LT(n, 5);
    float f = Random::Range(-1.f, 1.f);
    ASSERT_GE(f, -1.f);
    ASSERT_LE(f, 1.f);
    ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.f);
    ASSERT_LE(glm::length(Random::insideUnitCircle()), 1.f);
  }
  // An empty integer range gives back its lower end.
  EXPECT_EQ(Random::Range(4, 4), 4);
  Random::InitState(99);
  int first = Random::Range(0, 1000);
  // Seeding again restarts the sequence, so the first draw must repeat.
  Random::InitState(99);
  EXPECT_EQ(Random::Range(0, 1000), first) << "same seed, same draws";
}

TEST_F(MessageTest, TransformWorldPoseFollowsParents) {
  auto* parent = scene->CreateGameObject("p");
  auto* child = GameObject::Create("c", parent->transform());
  child->transform()->SetLocalPosition({0, 0, 1});
  parent->transform()->SetPosition({1, 0, 0});
  // A turn of 90 degrees about y takes the child's offset from +z to +x. With the parent at x = 1
  // the child ends up at x = 1 + 1 = 2 and z = 0.
  parent->transform()->SetRotation(math::Euler(0, 90, 0));
  Vector3 p = child->transform()->position();
  EXPECT_NEAR(p.x, 2.f, 1e-5f);
  EXPECT_NEAR(p.z, 0.f, 1e-5f);
  EXPECT_NEAR(child->transform()->forward().x, 1.f, 1e-5f);
  // The second argument keeps the world pose, so the local position has to change from (0, 0, 1)
  // to the world one.
  child->transform()->SetParent(nullptr, true);
  EXPECT_NEAR(child->transform()->position().x, 2.f, 1e-5f) << "world pose stays when re-parented";
  // A round trip through a rotation and back to degrees, which may differ by small rounding
  // errors.
  Vector3 e = math::EulerAngles(math::Euler(10, 20, 30));
  EXPECT_NEAR(e.x, 10.f, 1e-3f);
  EXPECT_NEAR(e.y, 20.f, 1e-3f);
  EXPECT_NEAR(e.z, 30.f, 1e-3f);
}

}  // namespace
