// One fighter template, two roles: the switch the controller makes on creation.
#include <gtest/gtest.h>

#include "ai/AIAttackManager.h"
#include "ai/AIBasicMovement.h"
#include "ai/AIStats.h"
#include "assembly/EntityController.h"
#include "combat/CombatFixture.h"
#include "combat/HitEffect.h"
#include "core/EntityAirThrowability.h"
#include "core/GameEventListener.h"
#include "platform/nav/NavMeshAgent.h"
#include "player/PlayerMovement.h"
#include "player/PlayerStats.h"

using namespace game;
using namespace engine;
using combat_test::CombatTest;
using combat_test::Fighter;

namespace {

// Extends the shared template before anything is spawned, so both roles start from the same
// additions and differ only by what the controller does with them.
class AssemblyTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    GameObject* t = fighterTemplate->root();
    for (int i = 0; i < 2; ++i) {
      auto* l = t->AddComponent<GameObjectEventListener>();
      // Listeners start disabled so that the test can tell the outcomes apart: the player's copy
      // must have both switched on, the enemy's copy must have none left.
      l->SetEnabled(false);
    }
    GameObject* detector = TemplateStore().CreateGameObject("EnemyDetector");
    detector->transform()->SetParent(t->transform(), false);
    // The reference is set on the template, so in a spawned fighter it has to lead to that
    // fighter's own child: the test finds one detector active and the other inactive.
    t->GetComponent<EntityController>()->playerEnemyDetector = detector;
    // One second is deliberately different from the 0.3 expected on an enemy; with equal values
    // the override could not be seen.
    t->GetComponent<EntityAirThrowability>()->keepInAirTime = 1.f;
  }
};

TEST_F(AssemblyTest, OneTemplateBecomesAPlayerOrAnEnemy) {
  // Both come from one template. Spawn() writes the role flag into the template just before each
  // instantiation, so the second call must not disturb the fighter made by the first.
  Fighter player = Spawn(true, 0);
  Fighter enemy = Spawn(false, 3);

  EXPECT_EQ(player.root->tag, "Player");
  EXPECT_NE(player.root->GetComponent<PlayerStats>(), nullptr);
  EXPECT_TRUE(player.root->GetComponent<PlayerStats>()->enabled());
  EXPECT_TRUE(player.root->GetComponent<PlayerMovement>()->enabled());
  EXPECT_TRUE(player.root->GetComponent<HitEffect>()->enabled());
  EXPECT_TRUE(player.casting->enabled());
  // The other role's components must be gone, not merely disabled: a lookup that still found a
  // disabled one would return a non-null pointer and fail here.
  EXPECT_EQ(player.root->GetComponent<AIStats>(), nullptr);
  EXPECT_EQ(player.root->GetComponent<AIBasicMovement>(), nullptr);
  EXPECT_EQ(player.root->GetComponent<NavMeshAgent>(), nullptr);
  EXPECT_EQ(player.root->GetComponent<AIAttackManager>(), nullptr);
  auto listeners = player.root->GetComponents<GameObjectEventListener>();
  ASSERT_EQ(listeners.size(), 2u);
  for (auto* l : listeners) EXPECT_TRUE(l->enabled());
  EXPECT_TRUE(player.root->GetComponent<PlayerTargetManager>()->enabled());
  EXPECT_TRUE(player.root->transform()->Find("EnemyDetector")->gameObject()->activeSelf());
  // The template carries two components derived from EntityStats. A lookup by the base type is
  // only unambiguous once the other role's stats are removed, and Spawn() fills Fighter::stats by
  // exactly such a lookup.
  EXPECT_EQ(player.stats, player.root->GetComponent<PlayerStats>()) << "the player's stats are the player stats";

  EXPECT_EQ(enemy.root->tag, "Enemy");
  EXPECT_NE(enemy.root->GetComponent<AIStats>(), nullptr);
  EXPECT_TRUE(enemy.root->GetComponent<AIStats>()->enabled());
  EXPECT_TRUE(enemy.root->GetComponent<AIBasicMovement>()->enabled());
  EXPECT_TRUE(enemy.casting->enabled());
  EXPECT_NE(enemy.root->GetComponent<NavMeshAgent>(), nullptr);
  auto* decisions = enemy.root->GetComponent<AIAttackManager>();
  ASSERT_NE(decisions, nullptr);
  // The reference must point at the movement component on this same enemy, hence the comparison
  // with a fresh lookup on its root.
  EXPECT_EQ(decisions->enemyMovement.get(), enemy.root->GetComponent<AIBasicMovement>());
  EXPECT_EQ(enemy.root->GetComponent<PlayerStats>(), nullptr);
  EXPECT_EQ(enemy.root->GetComponent<PlayerMovement>(), nullptr);
  EXPECT_EQ(enemy.root->GetComponent<HitEffect>(), nullptr);
  EXPECT_EQ(enemy.root->GetComponent<PlayerTargetManager>(), nullptr);
  EXPECT_TRUE(enemy.root->GetComponents<GameObjectEventListener>().empty());
  EXPECT_FLOAT_EQ(enemy.root->GetComponent<EntityAirThrowability>()->keepInAirTime, 0.3f)
      << "an enemy hangs 0.3 s whatever the template says";
  // Unlike the role components, the detector object stays in the enemy's hierarchy and is only
  // switched off, so Find() must still succeed.
  EXPECT_FALSE(enemy.root->transform()->Find("EnemyDetector")->gameObject()->activeSelf());

  // Both were set up after the switch: stats from the data, slots from the loadout.
  EXPECT_EQ(enemy.stats->health, 10);
  EXPECT_EQ(enemy.stats->modShield, 10);
}

}  // namespace
