// References to a type the holder only declares: set through the type's
// information, copied, and re-pointed when a hierarchy is copied, including
// for a class whose engine object does not start where the class does.
#include <gtest/gtest.h>

#include "platform/core/DeclaredTarget.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "support/EngineFixture.h"

namespace ptrtest {

// A base ahead of Component, so a Marked* and its engine Object* differ.
struct Payload {
  virtual ~Payload() = default;
  int value = 0;
};

class Marked : public Payload, public engine::Component {};

}  // namespace ptrtest

namespace {

using namespace engine;
using ptrtest::Holder;
using ptrtest::Marked;

class DeclaredPtrTest : public testing_support::EngineTest {};

TEST_F(DeclaredPtrTest, SetThroughTypeInformationAndCopiedAsIs) {
  GameObject* go = scene->CreateGameObject("Holder");
  auto* marked = go->AddComponent<Marked>();
  marked->value = 7;
  ASSERT_NE(static_cast<void*>(marked), static_cast<void*>(static_cast<Object*>(marked)));

  Holder* holder = ptrtest::AddHolder(*go, marked, go->transform());
  ASSERT_EQ(holder->inside.get(), marked);
  EXPECT_EQ(holder->inside->value, 7);
  EXPECT_EQ(holder->outside.get(), nullptr) << "a Transform is no Marked";

  Holder copy = ptrtest::CopyOf(*holder);
  EXPECT_EQ(copy.inside.get(), marked);
  DestroyImmediate(marked);
  EXPECT_EQ(copy.inside.get(), nullptr);
  EXPECT_EQ(copy.inside.object(), nullptr);
}

TEST_F(DeclaredPtrTest, CopiedHierarchyPointsAtTheCopiesInsideAndKeepsTargetsOutside) {
  GameObject* elsewhere = scene->CreateGameObject("Elsewhere");
  auto* outsideTarget = elsewhere->AddComponent<Marked>();
  Prefab prefab("Fighter", [&](GameObject& root) {
    GameObject* child = root.scene()->CreateGameObject("Part");
    child->transform()->SetParent(root.transform(), false);
    auto* part = child->AddComponent<Marked>();
    part->value = 3;
    ptrtest::AddHolder(root, part, outsideTarget);
  });

  GameObject* copy = Instantiate(prefab);
  ASSERT_NE(copy, nullptr);
  auto* holder = copy->GetComponent<Holder>();
  auto* copiedPart = copy->GetComponentInChildren<Marked>(true);
  ASSERT_NE(holder, nullptr);
  ASSERT_NE(copiedPart, nullptr);
  EXPECT_NE(copiedPart, prefab.root()->GetComponentInChildren<Marked>(true));
  EXPECT_EQ(holder->inside.get(), copiedPart);
  EXPECT_EQ(holder->inside->value, 3);
  EXPECT_EQ(holder->outside.get(), outsideTarget);
}

}  // namespace
