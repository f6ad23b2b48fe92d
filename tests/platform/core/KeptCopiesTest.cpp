// Copies built into the storage of destroyed copies of the same original: they
// must be as new as copies built afresh, and the storage kept must stay bounded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Shared by every Piece, the original's included: that one is added to an active object, so its
// Awake counts too. The test that reads them zeroes both again just before the copy it measures.
int awakes = 0, starts = 0;

class Piece : public Component {
 public:
  float timer = 0.3f;
  std::vector<int> marks{1, 2};
  Ptr<Transform> shard;  // the child's transform, in the copy its own child's
  // Points at the component itself, so a copy must hold its own address here and not the
  // original's.
  Ptr<Piece> self;
  bool started = false;
  void Awake() override { ++awakes; }
  void Start() override {
    ++starts;
    started = true;
  }
};

class Extra : public Component {};

class KeptCopiesTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    // Comes first, because MakeOriginal needs the scene.
    EngineTest::SetUp();
    awakes = starts = 0;
    original = MakeOriginal();
  }
  GameObject* MakeOriginal() {
    GameObject* original = scene->CreateGameObject("Cut");
    original->tag = "Bar";
    original->layer = 5;
    auto* piece = original->AddComponent<Piece>();
    GameObject* child = GameObject::Create("Shard", original->transform());
    child->transform()->SetLocalPosition(Vector3(0, 2, 0));
    piece->shard = child->transform();
    piece->self = piece;
    // Comes last, after the original's Piece has already run Awake. Start never follows, since no
    // frame passes while the object is active.
    original->SetActive(false);  // a template in the scene, as a bar's piece is
    return original;
  }
  // A copy of an inactive original is inactive too, so SetActive is what runs Awake, before the
  // pointer is returned.
  GameObject* Copy() {
    GameObject* copy = Instantiate(*original, Vector3(4, 0, 0), math::identity);
    copy->SetActive(true);
    return copy;
  }
  GameObject* original = nullptr;
};

TEST_F(KeptCopiesTest, ACopyBuiltIntoADeadCopysStorageIsNewInEveryWay) {
  GameObject* first = Copy();
  // Lets Start run, so the first copy dies with started set to true.
  Frames(1);
  auto* used = first->GetComponent<Piece>();
  // Everything a copy's life changes, none of which the next copy may see.
  used->timer = 9.f;
  // Grows the vector well past the original's two elements, so a leftover length or value would
  // show in the next copy.
  used->marks.assign(40, 7);
  first->name = "a much longer name than the original ever had";
  first->tag = "Spent";
  first->layer = 9;
  first->transform()->GetChild(0)->SetLocalScale(Vector3(3, 3, 3));
  Ptr<GameObject> oldObject = first;
  Ptr<Piece> oldPiece = used;
  Ptr<Transform> oldChild = first->transform()->GetChild(0);
  const int64_t oldId = first->GetInstanceID(), oldPieceId = used->GetInstanceID();
  // Plain addresses, kept only to be compared later; the objects behind them are gone by then.
  const void* oldStorage = first;
  const void* oldPieceStorage = used;
  Destroy(first);
  // Destroy takes effect at the end of a frame, so the storage is kept only after this one.
  Frames(1);
  EXPECT_EQ(scene->keptCopies().keptCount(), 1u);
  EXPECT_EQ(scene->FindGameObjectsWithTag("Spent").size(), 0u);

  awakes = starts = 0;
  GameObject* next = Copy();
  EXPECT_EQ(static_cast<const void*>(next), oldStorage) << "built into the dead copy's storage";
  EXPECT_EQ(scene->keptCopies().keptCount(), 0u);
  auto* piece = next->GetComponent<Piece>();
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(static_cast<const void*>(piece), oldPieceStorage);
  // New identities, which no Ptr to the dead copy follows.
  EXPECT_NE(next->GetInstanceID(), oldId);
  EXPECT_NE(piece->GetInstanceID(), oldPieceId);
  EXPECT_FALSE(oldObject);
  EXPECT_FALSE(oldPiece);
  EXPECT_FALSE(oldChild);
  // Every field from the original, every reference into the copy itself.
  EXPECT_EQ(piece->timer, 0.3f);
  EXPECT_EQ(piece->marks, (std::vector<int>{1, 2}));
  EXPECT_EQ(next->name, "Cut(Clone)");
  EXPECT_EQ(next->tag, "Bar");
  EXPECT_EQ(next->layer, 5);
  ASSERT_EQ(next->transform()->childCount(), 1);
  Transform* shard = next->transform()->GetChild(0);
  EXPECT_EQ(shard->gameObject()->name, "Shard");
  EXPECT_EQ(shard->localScale(), Vector3(1, 1, 1));
  // The root stands at (4, 0, 0) without rotation and the child's local offset is (0, 2, 0), which
  // gives (4, 2, 0).
  EXPECT_EQ(shard->position(), Vector3(4, 2, 0));
  EXPECT_EQ(piece->shard.get(), shard);
  EXPECT_EQ(piece->self.get(), piece);
  EXPECT_EQ(next->transform()->parent(), nullptr);
  // The lifecycle starts over.
  EXPECT_EQ(awakes, 1);
  // Start waits for the next frame, so a true value here could only be left over from the dead
  // copy.
  EXPECT_FALSE(piece->started);
  Frames(1);
  EXPECT_EQ(starts, 1);
  auto tagged = scene->FindGameObjectsWithTag("Bar");
  // The original carries the same tag but is inactive, so the copy is the only match.
  EXPECT_EQ(tagged, (std::vector<GameObject*>{next}));
}

TEST_F(KeptCopiesTest, OnlyAFewDeadCopiesOfAnOriginalAreKept) {
  std::vector<GameObject*> copies;
  // Three more than the limit die in the same frame. With a limit of 4, say, 7 would die and 4 be
  // kept; the 5 copies made afterwards would use up those 4 and build the last one afresh.
  for (int i = 0; i < KeptCopies::kPerOriginal + 3; ++i) copies.push_back(Copy());
  Frames(1);
  for (GameObject* c : copies) Destroy(c);
  Frames(1);
  EXPECT_EQ(scene->keptCopies().keptCount(), size_t(KeptCopies::kPerOriginal));
  for (int i = 0; i < KeptCopies::kPerOriginal + 1; ++i) Copy();
  EXPECT_EQ(scene->keptCopies().keptCount(), 0u);
}

TEST_F(KeptCopiesTest, StorageOfAnotherShapeIsNeverBuiltInto) {
  struct Case {
    const char* name;
    void (*change)(GameObject& original, GameObject& deadCopy);
  };
  const Case cases[] = {
      {"the original gained a component", [](GameObject& o, GameObject&) { o.AddComponent<Extra>(); }},
      {"the copy lost its child", [](GameObject&, GameObject& c) { DestroyImmediate(c.transform()->GetChild(0)->gameObject()); }},
      {"the copy gained a component", [](GameObject&, GameObject& c) { c.AddComponent<Extra>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own original, because the first case changes it for good.
    original = MakeOriginal();
    GameObject* dead = Copy();
    Frames(1);
    // The change comes after the copy was made and before it dies, so the two differ in shape when
    // the next copy is asked for.
    c.change(*original, *dead);
    Destroy(dead);
    Frames(1);
    GameObject* next = Copy();
    // Extra must follow the original alone: present in the first case, absent in the other two,
    // even where the dead copy had one.
    EXPECT_EQ(next->GetComponent<Extra>() != nullptr, original->GetComponent<Extra>() != nullptr);
    EXPECT_EQ(next->transform()->childCount(), 1);
    EXPECT_EQ(next->GetComponent<Piece>()->shard.get(), next->transform()->GetChild(0));
    EXPECT_EQ(scene->keptCopies().keptCount(), 0u) << "what no longer fits is given back";
  }
}

TEST_F(KeptCopiesTest, KeptStorageGoesWithTheScenesObjects) {
  Destroy(Copy());
  Frames(1);
  EXPECT_EQ(scene->keptCopies().keptCount(), 1u);
  scene->Clear();
  EXPECT_EQ(scene->keptCopies().keptCount(), 0u);
}

}  // namespace
