// Looking objects up by tag: the scene's index follows every way a tag changes
// hands (set, copied, reset, an object destroyed or deactivated, a prefab copy)
// and answers in the order the scene holds its objects, as a scan would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class TagTest : public testing_support::EngineTest {
 protected:
  std::vector<std::string> Named(const std::string& tag) {
    std::vector<std::string> names;
    for (GameObject* go : Scene::FindGameObjectsWithTag(tag)) names.push_back(go->name);
    return names;
  }
};

using Names = std::vector<std::string>;

TEST_F(TagTest, LookupsFollowEveryChangeAndKeepTheScenesOrder) {
  GameObject* a = scene->CreateGameObject("a");
  GameObject* b = scene->CreateGameObject("b");
  GameObject* c = scene->CreateGameObject("c");
  c->tag = "Enemy";
  a->tag = "Enemy";  // tagged later, still found first: the scene holds it first
  EXPECT_EQ(Named("Enemy"), (Names{"a", "c"}));
  EXPECT_TRUE(a->CompareTag("Enemy"));

  b->tag = c->tag;  // a copy takes the value, and b joins the index
  EXPECT_EQ(Named("Enemy"), (Names{"a", "b", "c"}));
  c->tag = "Player";
  EXPECT_EQ(Named("Enemy"), (Names{"a", "b"}));
  EXPECT_EQ(Named("Player"), (Names{"c"}));

  b->SetActive(false);
  EXPECT_EQ(Named("Enemy"), (Names{"a"})) << "inactive objects are not found";
  b->SetActive(true);
  DestroyImmediate(a);
  EXPECT_EQ(Named("Enemy"), (Names{"b"}));

  // A slot freed by the destroyed object is reused: the newcomer sits where a sat.
  GameObject* d = scene->CreateGameObject("d");
  d->tag = "Enemy";
  EXPECT_EQ(Named("Enemy"), (Names{"d", "b"}));
  GameObject* copy = Instantiate(*b);
  copy->name = "copy";
  EXPECT_EQ(Named("Enemy").size(), 3u) << "a copy keeps its original's tag";

  d->tag = "Untagged";
  EXPECT_EQ(Named("Enemy").size(), 2u);
  const Names untagged = Named("Untagged");
  EXPECT_NE(std::find(untagged.begin(), untagged.end(), "d"), untagged.end());
  EXPECT_TRUE(Named("Nobody").empty());

  std::vector<GameObject*> reused(8, nullptr);
  Scene::FindGameObjectsWithTag("Player", reused);
  EXPECT_EQ(reused, std::vector<GameObject*>{c}) << "the list is cleared first";
}

}  // namespace
