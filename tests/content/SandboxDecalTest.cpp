// The shipped sandbox: a blow on an enemy leaves blood on the floor under it,
// a mark that stays a while and then fades away.
#include <gtest/gtest.h>

#include "app/RegisterAllTypes.h"
#include "app/Scenes.h"
#include "core/EntityStats.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Decals.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameData.h"
#include "platform/ui/UISystem.h"
#include "support/EngineFixture.h"

namespace {

using engine::DecalInstance;
using engine::DecalPool;

// Loads the sandbox scene through real game data, strikes the grunt until one blood mark appears
// in the shared decal pool, then checks where the mark lies and how it fades as game time
// advances. The pool outlives a single test, so it is reset on both sides of each one. Marks are
// judged live by passing the current engine time to the pool, so stepping frames is what ages
// them.
class SandboxDecalTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterAllTypes();
    DecalPool::Shared().Reset(0);
    data = std::make_unique<engine::GameData>(engine, BRAWLER_ASSET_DIR, dataDir.string());
  }
  void TearDown() override {
    // Released while the engine it was built on is still up, before the base fixture tears down.
    data.reset();
    DecalPool::Shared().Reset(0);
    EngineTest::TearDown();
  }
  engine::GameObject* Root(const char* name) {
    // Looks at root objects only; the first with the name wins, and null means none matched.
    for (engine::GameObject* root : engine::Scene::Active()->RootObjects())
      if (root->name == name) return root;
    return nullptr;
  }

  engine::PhysicsWorld physics{engine};
  engine::AnimationSystem animation{engine};
  engine::InputSystem input{engine};
  engine::UISystem ui{engine, engine::UISystem::Options{"", false}};
  engine::RenderSystem renderer{engine, nullptr};
  std::unique_ptr<engine::GameData> data;
};

TEST_F(SandboxDecalTest, AHitOnAnEnemyLeavesBloodOnTheFloorThatFades) {
  game::StartFirstScene(engine, *data, "sandbox", BRAWLER_ASSET_DIR);
  Frames(10);
  engine::GameObject* grunt = Root("Grunt");
  ASSERT_NE(grunt, nullptr);
  auto* stats = grunt->GetComponent<game::EntityStats>();
  ASSERT_NE(stats, nullptr);
  const DecalPool& pool = DecalPool::Shared();
  // Starting from zero ties the single mark counted later to the blows below.
  ASSERT_EQ(pool.LiveCount(engine::Time::time), 0);

  // Not every blow bleeds; the grunt takes them one by one until one does.
  for (int blow = 0; blow < 10 && pool.LiveCount(engine::Time::time) == 0 && stats->isAlive; ++blow) {
    stats->DealHealthDamage(1);
    Frames(1);
  }
  ASSERT_EQ(pool.LiveCount(engine::Time::time), 1);
  const DecalInstance* mark = nullptr;
  // A slot may hold no visible mark, so a fade above zero picks out the live one.
  for (const DecalInstance& m : pool.slots())
    if (DecalPool::Fade(m, engine::Time::time) > 0.f) mark = &m;
  ASSERT_NE(mark, nullptr);
  const engine::Vector3 feet = grunt->transform()->position();
  // Height is zeroed on both points, leaving only the horizontal offset; height has its own check.
  EXPECT_LT(glm::distance(engine::Vector3(mark->position.x, 0, mark->position.z), engine::Vector3(feet.x, 0, feet.z)),
            0.1f)
      << "under the one struck";
  EXPECT_NEAR(mark->position.y, feet.y, 0.05f) << "on the floor";
  EXPECT_NE(mark->texture, nullptr) << "cut from a splat mask";
  EXPECT_GT(glm::length(mark->axisU), 0.2f);
  EXPECT_NEAR(renderer.stats().decals, 1, 0);

  const float stamped = mark->spawnTime, life = mark->lifetime, fade = mark->fadeTime;
  ASSERT_GT(fade, 0.f);
  // Stops about half a fade before the end: with a life of 10 and a fade of 2, at about 9.
  Tick(life - fade * 0.5f);
  const float half = DecalPool::Fade(*mark, engine::Time::time);
  EXPECT_GT(half, 0.2f);
  EXPECT_LT(half, 0.8f) << "fading over the end of its life";
  EXPECT_EQ(mark->spawnTime, stamped) << "the same mark";
  // Another whole fade passes the end by about half a fade, 11 in that example.
  Tick(fade);
  EXPECT_EQ(DecalPool::Fade(*mark, engine::Time::time), 0.f);
  EXPECT_EQ(pool.LiveCount(engine::Time::time), 0);
}

}  // namespace
