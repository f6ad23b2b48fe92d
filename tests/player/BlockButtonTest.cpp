// The sandbox's BLOCK button as shipped: press raises the shield, release lowers
// it, and the two stay in step whatever happens to the fighter while it is held.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/RegisterAllTypes.h"
#include "combat/ShieldCastCollider.h"
#include "core/EntityBase.h"
#include "core/EntityStats.h"
#include "core/GameStateManager.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Joystick.h"
#include "player/PlayerActionButton.h"
#include "player/PlayerMovement.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace game;

namespace {

// Loads the real sandbox scene and finds the player, its shield, the BLOCK button and the stick in
// it, so the tests use the shipped wiring and values. Input goes straight to the button and stick
// handlers.
class BlockButtonTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Order matters here: types are registered before the assets that name them are loaded, and
    // the database is made the main one before a scene is built from it.
    RegisterAllTypes();
    SetPersistentDataPath(dataDir);
    world = std::make_unique<PhysicsWorld>(engine);
    animation = std::make_unique<AnimationSystem>(engine);
    db = std::make_unique<AssetDatabase>(BRAWLER_ASSET_DIR);
    AssetDatabase::SetMain(db.get());
    db->LoadAll();
    scenes = std::make_unique<SceneManager>(engine, *db);
    scenes->SetBuildScene(0, "scenes/sandbox");
    ASSERT_TRUE(scenes->LoadScene(0));
    // Loading replaced the active scene, so the fixture's pointer has to be refreshed.
    scene = engine.scene();
    Frames(2);
    // The player alone: the sandbox's enemies would add hits of their own.
    for (GameObject* enemy : Scene::FindGameObjectsWithTag("Enemy")) enemy->SetActive(false);
    GameObject* player = Scene::Find("Player");
    ASSERT_NE(player, nullptr);
    stats = player->GetComponent<EntityStats>();
    mover = player->GetComponent<PlayerMovement>();
    // The player has to listen to the on-screen stick, which Walk drives, not to the keyboard.
    mover->isKeyboard = false;
    // The cast is unchecked and holds only while the player's `scc` really is a shield.
    shield = static_cast<ShieldCastCollider*>(stats->scc.get());
    for (auto* b : Scene::FindObjectsOfType<PlayerActionButtonHoldActivator>())
      if (b->gameObject()->name == "BlockButton") button = b;
    stick = Scene::FindObjectOfType<Joystick>();
    ASSERT_TRUE(stats && mover && shield && button && stick);
    GameStateManager::Instance->StartGame();
    Frames(1);
  }
  void TearDown() override {
    // The scene's objects go first, while the physics world, animation system and assets they use
    // still exist. The main database pointer is cleared last, before `db` itself is destroyed with
    // the fixture.
    if (Scene* s = Scene::Active()) s->Clear();
    scenes.reset();
    EngineTest::TearDown();
    animation.reset();
    world.reset();
    AssetDatabase::SetMain(nullptr);
  }

  bool InBlockHold() const { return mover->entityBase->GetIsInState("Block_Hold"); }

  /// Distance walked in half a second with the stick pushed forward.
  float Walk() {
    // The stick is pushed 0.45 of its height up from the centre, which is 90 percent of the way to
    // the edge and still inside the pad. Down and up share one pointer id so that the stick treats
    // them as the same finger.
    const Rect r = stick->GetComponent<RectTransform>()->worldRect();
    PointerEventData e;
    e.pointerId = 7;
    e.position = r.center() + Vector2(0, 0.45f * r.height);
    stick->OnPointerDown(e);
    const Vector3 from = mover->transform()->position();
    Tick(0.5f);
    stick->OnPointerUp(e);
    Vector3 d = mover->transform()->position() - from;
    // Height is dropped so that falling or settling on the ground does not count as walking.
    d.y = 0;
    return glm::length(d);
  }

  std::unique_ptr<PhysicsWorld> world;
  std::unique_ptr<AnimationSystem> animation;
  std::unique_ptr<AssetDatabase> db;
  std::unique_ptr<SceneManager> scenes;
  // These point into the loaded scene, which owns them; they are dead once TearDown clears it.
  EntityStats* stats = nullptr;
  PlayerMovement* mover = nullptr;
  ShieldCastCollider* shield = nullptr;
  PlayerActionButtonHoldActivator* button = nullptr;
  Joystick* stick = nullptr;
};

// Walk doubles as a check that the block really holds the player: under 0.1 units with the shield
// up, over 1 in the same half second after release.
TEST_F(BlockButtonTest, PressRaisesReleaseLowersAndThePlayerWalksOn) {
  button->DoOnHoldDown();
  Frames(3);
  EXPECT_TRUE(stats->isBlocking);
  EXPECT_TRUE(InBlockHold());
  EXPECT_LT(Walk(), 0.1f) << "no walking behind the shield";
  button->DoOnRelease();
  Tick(0.5f);
  EXPECT_FALSE(stats->isBlocking);
  EXPECT_FALSE(InBlockHold());
  EXPECT_GT(Walk(), 1.f);
}

// Whatever comes between press and release, the release lowers the shield, and the
// next press and release raise and lower it again.
struct HeldCase {
  // Also used as the test's name, so it may hold only letters, digits and underscores.
  const char* what;
  // 0 releases the button before a single frame has run.
  int heldFrames;
  // An empty function means that nothing is done at that point.
  std::function<void(EntityStats&)> whileHeld, afterRelease;
};

// GoogleTest finds this by name when it prints a parameter; without it a failure would show raw
// bytes.
void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.what; }

class BlockReleaseTest : public BlockButtonTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(BlockReleaseTest, ReleaseLowersTheShieldWhateverHappenedWhileItWasHeld) {
  const HeldCase& c = GetParam();
  button->DoOnHoldDown();
  Frames(c.heldFrames);
  if (c.whileHeld) {
    c.whileHeld(*stats);
    Frames(2);
  }
  button->DoOnRelease();
  Frames(2);
  if (c.afterRelease) c.afterRelease(*stats);
  // Three seconds outlast the one second stun and the launch, so what remains is the settled state
  // and not a passing one.
  Tick(3.f);
  EXPECT_FALSE(stats->isBlocking);
  EXPECT_FALSE(shield->On) << "the shield is switched off with the button up";
  EXPECT_FALSE(InBlockHold());
  EXPECT_GT(Walk(), 1.f) << "the player walks once it is back on its feet";

  // A block cast toggles the shield, so a missed or doubled cast in the first round would leave
  // the two out of step. This second round would then show the shield down on the press or up on
  // the release.
  button->DoOnHoldDown();
  Frames(3);
  EXPECT_TRUE(stats->isBlocking) << "the next press raises the shield";
  button->DoOnRelease();
  Frames(3);
  EXPECT_FALSE(stats->isBlocking) << "and its release lowers it";
}

// Each case interrupts the hold in a different way. The grab has no holder who could let go, so
// that case frees the player itself, and only after the release has happened.
INSTANTIATE_TEST_SUITE_P(
    Interruptions, BlockReleaseTest,
    ::testing::Values(HeldCase{"ReleasedAtOnceWhileTheSlotIsBusyWithThePress", 0, nullptr, nullptr},
                      HeldCase{"ReleasedWhileStunned", 3, [](EntityStats& s) { s.DoStunEffect(1.f); }, nullptr},
                      HeldCase{"ReleasedInTheAirAfterALaunch", 3, [](EntityStats& s) { s.DoAirLaunch(nullptr); },
                               nullptr},
                      HeldCase{"ReleasedWhileHeldByAGrab", 3, [](EntityStats& s) { s.GetGrabbed(); },
                               [](EntityStats& s) { s.FreeFromHold(); }}),
    [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.what); });

// A press the fighter could not act on raises nothing, so its release must not either.
TEST_F(BlockButtonTest, AReleaseNeverRaisesTheShield) {
  // The stun covers the press but is over before the release. A release that simply toggled the
  // shield would raise it here, since the fighter can act again by then.
  stats->DoStunEffect(0.5f);
  button->DoOnHoldDown();
  Tick(1.f);
  button->DoOnRelease();
  Frames(3);
  EXPECT_FALSE(stats->isBlocking);
  EXPECT_FALSE(shield->On);
  Tick(0.5f);
  EXPECT_GT(Walk(), 1.f);
}

}  // namespace
