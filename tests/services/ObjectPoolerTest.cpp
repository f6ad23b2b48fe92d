// The object pool: set-up, growth, reuse, delayed returns, replacement.
#include <gtest/gtest.h>

#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "services/ObjectPooler.h"
#include "support/EngineFixture.h"

using namespace game;
using namespace engine;

namespace {

// Counts its activations, which lets a test tell a copy that was switched on again from one that
// merely stayed on.
class Counter : public Component {
 public:
  int enables = 0;
  void OnEnable() override { ++enables; }
};

class ObjectPoolerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    prefab = std::make_unique<Prefab>("Spark", [](GameObject& root) { root.AddComponent<Counter>(); });
  }
  // Returns a pooler with one pool of `size` copies of the fixture's prefab. The object is
  // inactive while the component is added and the pool listed, because activation starts the
  // set-up, which must find the list filled.
  ObjectPooler* MakePooler(int size) {
    auto* go = scene->CreateGameObject("Pooler");
    go->SetActive(false);
    auto* pooler = go->AddComponent<ObjectPooler>();
    pooler->pools.push_back({prefab.get(), size});
    go->SetActive(true);
    return pooler;
  }
  // The pools are given its bare address, and that address is also the key for spawning, returning
  // and looking up a queue.
  std::unique_ptr<Prefab> prefab;
};

TEST_F(ObjectPoolerTest, SetUpBuildsInactiveCopiesUnderNamedFolders) {
  MakePooler(3);
  GameObject* master = Scene::Find("Object Pooler Pots");
  ASSERT_NE(master, nullptr);
  Transform* folder = master->transform()->Find("Spark_pot");
  ASSERT_NE(folder, nullptr);
  ASSERT_EQ(folder->childCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(folder->GetChild(i)->gameObject()->activeSelf());
}

// A template of 300 objects (a fighter's size): set-up builds two a frame, and a spawn before the
// rest are built takes one of the copies still owed, so the pool never builds more than its size.
TEST_F(ObjectPoolerTest, ALargeTemplateIsBuiltOverFramesAndASpawnTakesACopyStillOwed) {
  // The root and its 299 bones make the 300 objects.
  Prefab big("Brute", [](GameObject& root) {
    for (int i = 0; i < 299; ++i) root.scene()->CreateGameObject("bone")->transform()->SetParent(root.transform(), false);
  });
  auto* go = scene->CreateGameObject("Pooler");
  go->SetActive(false);
  auto* pooler = go->AddComponent<ObjectPooler>();
  // The small pool is listed first, so its three copies are built before the large template gets
  // what is left of the first frame's share.
  pooler->pools.push_back({prefab.get(), 3});
  pooler->pools.push_back({&big, 5});
  go->SetActive(true);
  auto folderSize = [](const char* name) { return Scene::Find(name)->transform()->childCount(); };
  EXPECT_EQ(folderSize("Spark_pot"), 3) << "a small pool is built at once";
  EXPECT_EQ(folderSize("Brute_pot"), 1) << "one large copy fits beside the small pool in a frame";
  // Takes the one large copy that is waiting, which leaves the queue empty for the next spawn.
  GameObject* spawned = pooler->SpawnFromPool(&big, Vector3(0), math::identity);
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(pooler->SpawnFromPool(&big, Vector3(0), math::identity)->transform()->parent()->gameObject()->name,
            "Brute_pot")
      << "an empty queue builds the copy at once";
  EXPECT_EQ(folderSize("Brute_pot"), 2);
  // Two copies exist and both are out. This frame adds two, making four, and only one is then
  // still owed.
  Frames(1);
  EXPECT_EQ(folderSize("Brute_pot"), 4) << "two more a frame";
  Frames(3);
  EXPECT_EQ(folderSize("Brute_pot"), 5) << "the spawn took a copy still owed: five in all, three waiting";
  EXPECT_EQ(pooler->poolDictionary.at(&big).size(), 3u);
  // Children stand in the order they were built: 0 and 1 are the two spawned copies, 2 to 4 the
  // waiting ones.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Scene::Find("Brute_pot")->transform()->GetChild(2 + i)->gameObject()->activeSelf());
}

TEST_F(ObjectPoolerTest, EmptyPoolGrowsByOneCopyUnderItsFolder) {
  ObjectPooler* pooler = MakePooler(2);
  std::vector<GameObject*> spawned;
  // Two spawns empty the pool, so the third has to build a copy. The folder then holds three
  // children, and the new one is distinct from both earlier ones.
  for (int i = 0; i < 3; ++i) spawned.push_back(pooler->SpawnFromPool(prefab.get(), Vector3(float(i), 0, 0), math::identity));
  for (GameObject* go : spawned) {
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->activeInHierarchy());
    EXPECT_EQ(go->transform()->parent()->gameObject()->name, "Spark_pot");
  }
  EXPECT_NE(spawned[2], spawned[0]);
  EXPECT_NE(spawned[2], spawned[1]);
  EXPECT_EQ(Scene::Find("Spark_pot")->transform()->childCount(), 3);
}

TEST_F(ObjectPoolerTest, ReturnedCopyIsHandedOutAgainAtTheNewPose) {
  ObjectPooler* pooler = MakePooler(1);
  GameObject* a = pooler->SpawnFromPool(prefab.get(), Vector3(1, 0, 0), math::identity);
  // Read after the first spawn, so that only the activation by the second spawn is counted below.
  int enablesBefore = a->GetComponent<Counter>()->enables;
  // With a pool of one, this is the only copy in the queue, so the next spawn must hand out the
  // same object.
  pooler->ReturnToPool(a, prefab.get());
  EXPECT_FALSE(a->activeSelf());
  Quaternion turn = math::Euler(0, 90, 0);
  GameObject* b = pooler->SpawnFromPool(prefab.get(), Vector3(5, 1, 2), turn);
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->transform()->position(), Vector3(5, 1, 2));
  // Compared by angle with a small tolerance, since the rotation may pick up rounding on its way
  // through the transform.
  EXPECT_LT(math::Angle(b->transform()->rotation(), turn), 0.01f);
  EXPECT_EQ(b->GetComponent<Counter>()->enables, enablesBefore + 1) << "activation runs OnEnable";
}

TEST_F(ObjectPoolerTest, UnknownTemplateIsLoggedAndYieldsNothing) {
  ObjectPooler* pooler = MakePooler(1);
  Prefab stranger("Stranger");
  testing_support::LogCapture log;
  EXPECT_EQ(pooler->SpawnFromPool(&stranger, Vector3(0), math::identity), nullptr);
  auto* loose = scene->CreateGameObject("loose");
  pooler->ReturnToPool(loose, &stranger);
  EXPECT_TRUE(loose->activeSelf()) << "an object returned under an unknown key stays where it is";
  // One line comes from the spawn and one from the return.
  EXPECT_EQ(log.Count("Pool with tag Stranger does not exist."), 2u);
}

TEST_F(ObjectPoolerTest, DelayedReturnWaitsUnpausedTime) {
  ObjectPooler* pooler = MakePooler(1);
  GameObject* a = pooler->SpawnFromPool(prefab.get(), Vector3(0), math::identity);
  pooler->ReturnToPoolWithTime(a, prefab.get(), 1.f);
  // The delay is 1 s. Half a second counts here, the 2 s paused add nothing, and 0.4 s more makes
  // 0.9, still short of it. The last 0.2 s brings 1.1 and the copy goes back.
  Tick(0.5f);
  Time::timeScale = 0.f;  // paused
  Tick(2.f);
  EXPECT_TRUE(a->activeSelf());
  Time::timeScale = 1.f;
  Tick(0.4f);
  EXPECT_TRUE(a->activeSelf());
  Tick(0.2f);
  EXPECT_FALSE(a->activeSelf());
}

TEST_F(ObjectPoolerTest, DelayedReturnIsDroppedWithItsPooler) {
  ObjectPooler* pooler = MakePooler(1);
  GameObject* a = pooler->SpawnFromPool(prefab.get(), Vector3(0), math::identity);
  pooler->ReturnToPoolWithTime(a, prefab.get(), 0.5f);
  // Switching the pooler off drops the return that is pending, so the copy is still active after 1
  // s although its delay was 0.5 s.
  pooler->gameObject()->SetActive(false);
  Tick(1.f);
  EXPECT_TRUE(a->activeSelf());
}

TEST_F(ObjectPoolerTest, SecondPoolerReplacesTheFirstAndBuildsItsOwnQueues) {
  ObjectPooler* first = MakePooler(1);
  // A checked pointer, which reads as empty once its object is destroyed; the bare pointer could
  // not be tested after that.
  Ptr<ObjectPooler> firstPtr = first;
  ObjectPooler* second = MakePooler(2);
  EXPECT_EQ(ObjectPooler::Instance.get(), second);
  // The new pooler is the instance at once, but the old one is only expected to be gone after a
  // frame.
  Frames(1);
  EXPECT_FALSE(firstPtr);
  // Both poolers use the same prefab as key, so a count of two shows that the second filled a
  // queue of its own and took over nothing from the first.
  EXPECT_EQ(second->poolDictionary.at(prefab.get()).size(), 2u);
  EXPECT_EQ(Scene::FindGameObjectsWithTag("Untagged").size() > 0, true);
}

}  // namespace
