// Auto-aim and the player's stats: the detector's enemy list, the closest
// search, the short target hold, hits feeding the combo, bars and death.
#include <gtest/gtest.h>

#include "core/GameEventListener.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "player/PlayerEnemyManager.h"
#include "player/PlayerFixture.h"
#include "player/PlayerStats.h"
#include "player/PlayerTargetManager.h"
#include "ui/BarScript.h"

using namespace engine;
using namespace game;
using combat_test::Fighter;

namespace {

// Checks how enemies near the player become aim targets, and how hits, damage and death reach the
// combo count, the bars and event listeners. SetUp hangs a trigger sphere on the player and hands
// its enemy manager to the target manager, which picks targets from that manager's list. One test
// lets physics fill the list, while two others write it directly to control order and distance
// exactly.
class TargetingTest : public player_test::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    combo = scene->CreateGameObject("Combo")->AddComponent<ComboTextHandler>();
    player = Spawn(true);
    GameObject* detector = GameObject::Create("Detector", player.root->transform());
    auto* volume = detector->AddComponent<SphereCollider>();
    // As a trigger it reports overlaps without pushing bodies apart. With a radius of 6, enemies
    // placed 4 away are inside and one at 40 is outside.
    volume->isTrigger = true;
    volume->radius = 6.f;
    enemies = detector->AddComponent<PlayerEnemyManager>();
    targets = player.root->GetComponent<PlayerTargetManager>();
    targets->playerEnemyManager = enemies;
  }
  /// Created far off, so it enters nothing before it is placed.
  Fighter EnemyAt(Vector3 p, bool alive = true) {
    // Successive enemies start at x = 100, 110, 120 and so on, clear of the detector and of each
    // other.
    Fighter e = Spawn(false, 100.f + 10.f * float(spawned++));
    // Set before the move, so a dead enemy is already dead when it enters the volume.
    e.stats->isAlive = alive;
    e.root->transform()->SetPosition(p);
    return e;
  }
  int spawned = 0;
  static Vector3 Facing(const Fighter& f) { return f.root->transform()->forward(); }

  Fighter player;
  PlayerEnemyManager* enemies = nullptr;
  PlayerTargetManager* targets = nullptr;
  ComboTextHandler* combo = nullptr;
};

TEST_F(TargetingTest, DetectorListsLiveEnemiesOnceInOrderOfEntryAndKeepsThemUntilDeath) {
  Fighter a = EnemyAt({4, 0, 0});
  [[maybe_unused]] Fighter dead = EnemyAt({0, 0, 4}, false);  // in the room, never listed
  Fighter b = EnemyAt({-4, 0, 0});
  Frames(3);  // the physics world reports the entries
  // A second entry for an enemy already listed; the size must stay 2.
  enemies->OnTriggerEnter(a.body);
  ASSERT_EQ(enemies->EnemiesAround.size(), 2u);
  EXPECT_EQ(enemies->EnemiesAround[0].get(), a.root);
  EXPECT_EQ(enemies->EnemiesAround[1].get(), b.root);

  b.root->transform()->SetPosition({40, 0, 0});
  Frames(3);
  EXPECT_EQ(enemies->EnemiesAround.size(), 2u) << "leaving the volume removes nothing";
  // The first enemy is 4 away and the second now 40, so distance decides until the first one dies.
  EXPECT_EQ(enemies->GetClosestEnemy(), a.root);
  enemies->OnEnemyDied(a.root);
  EXPECT_EQ(enemies->GetClosestEnemy(), b.root) << "the one left is chosen wherever it is";
}

// An empty list must leave both the facing and the target as they were.
TEST_F(TargetingTest, WithoutEnemiesCastingDoesNotTurnAndSaysSo) {
  testing_support::LogCapture log;
  const Vector3 before = Facing(player);
  targets->FaceTargetEnemy();
  EXPECT_TRUE(log.Contains("No Enemies to find"));
  EXPECT_NEAR(math::Distance(Facing(player), before), 0.f, 1e-5f);
  EXPECT_EQ(targets->myTargetEnemy.get(), nullptr);
}

// The distances are 5, 3 and 3. The farthest is listed first, so the search has to replace its
// first candidate, and the third entry must not displace the second by merely equalling it.
TEST_F(TargetingTest, ClosestWinsAndTheEarlierEntryOnATie) {
  Fighter far = EnemyAt({0, 0, -5});
  Fighter east = EnemyAt({3, 0, 0});
  Fighter west = EnemyAt({-3, 0, 0});
  enemies->EnemiesAround = {far.root, east.root, west.root};
  EXPECT_EQ(enemies->GetClosestEnemy(), east.root);
  EXPECT_FLOAT_EQ(enemies->smallestDistance, 3.f);
  EXPECT_EQ(enemies->myClosestEnemy.get(), east.root);

  targets->FaceTargetEnemy();
  EXPECT_NEAR(player.root->transform()->forward().x, 1.f, 1e-4f) << "turned to face the target at once";
}

// The second enemy is nearer, 2 against 3, so a fresh search would choose it. Keeping the first at
// 0.2 s shows the hold, and the empty target at 0.4 s shows that it ends without another call.
TEST_F(TargetingTest, TargetIsHeldForAMomentThenTheClosestIsPickedAgain) {
  Fighter east = EnemyAt({3, 0, 0});
  Fighter west = EnemyAt({-2, 0, 0});
  enemies->EnemiesAround = {east.root};
  targets->FaceTargetEnemy();
  ASSERT_EQ(targets->myTargetEnemy.get(), east.root);
  enemies->EnemiesAround.emplace_back(west.root);
  Tick(0.2f);
  targets->FaceTargetEnemy();
  EXPECT_EQ(targets->myTargetEnemy.get(), east.root) << "still held";
  Tick(0.2f);
  EXPECT_EQ(targets->myTargetEnemy.get(), nullptr);
  targets->FaceTargetEnemy();
  EXPECT_EQ(targets->myTargetEnemy.get(), west.root);
}

// Counting a hit and adopting its target are separate: the enemy at 25 raises the combo but is not
// targeted, the one at 3 does both, and the one at 4 only counts because a target is already held.
// That makes three counted hits, the barrel adding none.
TEST_F(TargetingTest, HitsFeedTheComboAndMayAdoptANearEnemy) {
  Fighter a = EnemyAt({3, 0, 0});
  Fighter b = EnemyAt({0, 0, 4});
  Fighter remote = EnemyAt({25, 0, 0});
  GameObject* prop = scene->CreateGameObject("Barrel");

  targets->OnEnemyHit(prop);
  EXPECT_EQ(combo->comboAmount, 0) << "not tagged Enemy";
  EXPECT_EQ(targets->myTargetEnemy.get(), nullptr);

  targets->OnEnemyHit(remote.root);
  EXPECT_EQ(combo->comboAmount, 1);
  EXPECT_EQ(targets->myTargetEnemy.get(), nullptr) << "beyond the cut-off distance";

  targets->OnEnemyHit(a.root);
  EXPECT_EQ(targets->myTargetEnemy.get(), a.root);
  targets->OnEnemyHit(b.root);
  EXPECT_EQ(combo->comboAmount, 3);
  EXPECT_EQ(targets->myTargetEnemy.get(), a.root) << "a held target is never replaced by a hit";
}

// Five points are added to the current health, 7 + 5 = 12, and the full mark becomes that same
// value.
TEST_F(TargetingTest, ExtraHealthRaisesHealthAndItsFullMark) {
  auto* stats = static_cast<PlayerStats*>(player.stats);
  stats->health = 7;
  stats->GetExtraHP();
  EXPECT_EQ(stats->health, 12);
  EXPECT_EQ(stats->modHealth, 12);
}

TEST_F(TargetingTest, DamageMovesTheBarsAndDeathFreezesTheBodyAndAnnouncesItOnce) {
  auto* stats = static_cast<PlayerStats*>(player.stats);
  // Each bar gets its own fill image, which the checks below read back.
  for (auto* bar : {&stats->healthBar, &stats->shieldBar}) {
    auto* object = scene->CreateGameObject("Bar");
    *bar = object->AddComponent<BarScript>();
    (*bar)->uiFill = object->AddComponent<engine::Image>();
  }
  auto* died = static_cast<GameEvent*>(assets.emplace_back(CreateAsset<GameEvent>("PlayerDied")).get());
  int raised = 0;
  auto* listener = scene->CreateGameObject("Listener")->AddComponent<GameEventListener>();
  // Event and Response are filled in while the listener is off, so both are in place when it is
  // enabled.
  listener->SetEnabled(false);
  listener->Event = died;
  listener->Response.AddListener([&] { ++raised; });
  listener->SetEnabled(true);
  stats->onPlayerDie = died;

  // Losing 3 of 10 shield points leaves a fill of 0.7; losing all 10 health points empties the
  // other bar and kills the player.
  stats->DealShieldDamage(3);
  EXPECT_FLOAT_EQ(stats->shieldBar->uiFill->fillAmount, 0.7f);
  stats->DealHealthDamage(10);
  EXPECT_FLOAT_EQ(stats->healthBar->uiFill->fillAmount, 0.f);
  // Several frames pass after the death, so an announcement repeated on each frame would raise the
  // count above 1.
  Frames(3);
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(player.root->GetComponent<Rigidbody>()->isKinematic);
  EXPECT_FALSE(stats->isAlive);
}

}  // namespace
