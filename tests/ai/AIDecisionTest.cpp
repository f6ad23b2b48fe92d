// The enemy's decision loop: close-range reactions, the combo order, the basic
// loop's ability switch, the ranged timer, block charges, the grab's throw and
// the attack buffer.
#include <gtest/gtest.h>

#include "ai/AIFixture.h"
#include "combat/EntityCasting.h"
#include "combat/ShieldCastCollider.h"
#include "platform/core/Time.h"

using namespace engine;
using namespace game;

namespace {

class AIDecisionTest : public ai_test::AITest {
 protected:
  // Sets the state directly, so the enemy sees an attacking player without any ability being cast.
  void TargetAttacks() { player.casting->combatState = EntityCasting::CombatStates::Attacking; }
};

TEST_F(AIDecisionTest, CloseRangeReactionsStartAtOnePointFiveUnits) {
  // The tuning has to be set before Duel, which hands it to the template the enemy is spawned
  // from.
  behaviour->grabs = behaviour->blocks = behaviour->parries = true;
  behaviour->blockTime = 5.f;
  for (float distance : {1.6f, 1.5f}) {
    SCOPED_TRACE(distance);
    // The record belongs to the fixture and would otherwise carry over from the first distance to
    // the second.
    uses.clear();
    // Jab reaches only 0.5, short of both distances, so an ordinary attack does not mix with the
    // reactions.
    Duel(distance, {Recorded("Jab", 0.5f), Recorded("Block"), Recorded("Parry"), Recorded("Grab", 0.2f)});
    TargetAttacks();
    Frames(1);
    EXPECT_NEAR(brain->rangeToTarget, distance, 1e-3f);
    // The limit itself counts as close: 1.6 gives no reaction, 1.5 gives both.
    if (distance > 1.5f) {
      EXPECT_TRUE(uses.empty());
      EXPECT_FALSE(brain->isblocking);
    } else {
      EXPECT_EQ(uses, (std::vector<std::string>{"Block", "Parry"}));
      EXPECT_TRUE(brain->isblocking);
      EXPECT_TRUE(brain->isparrying);
    }
    engine::Destroy(player.root);
    engine::Destroy(enemy.root);
    // One frame lets the destroyed pair go before the next pair is spawned in the same place.
    Frames(1);
  }
}

// Before the fight starts an enemy in reach of an attacking player neither reacts nor
// attacks; the same frame in play does both.
TEST_F(AIDecisionTest, NothingIsDecidedBeforeTheFightStarts) {
  behaviour->grabs = behaviour->blocks = behaviour->parries = true;
  behaviour->blockTime = 5.f;
  state->gameState = game::GameStateManager::GameState::Start;
  // Jab's reach of 2 covers the distance of 1, so only the game state can be what holds the enemy
  // back.
  Duel(1.f, {Recorded("Jab", 2.f), Recorded("Block"), Recorded("Parry")});
  TargetAttacks();
  Frames(60);
  EXPECT_TRUE(uses.empty());
  EXPECT_FALSE(brain->isblocking);
  state->StartGame();
  Frames(1);
  EXPECT_FALSE(uses.empty()) << "in play the same enemy reacts at once";
}

TEST_F(AIDecisionTest, BlockingEnemyWithoutChargesCounterattacksAndEachAttackGivesOneBack) {
  behaviour->grabs = behaviour->blocks = true;
  behaviour->blockTime = 5.f;
  Duel(1.4f, {Recorded("Jab", 0.5f), Recorded("Block")});
  mover->entityBase->PlayState("Block_Hold");  // back in locomotion the loop forgets the block
  brain->isblocking = true;
  // Starts well above zero, so that the check for less than 0.1 below proves the timer was
  // restarted.
  brain->blockTimer = 1.f;
  // No charges left: the counterattack then raises the count from 0 to 1.
  brain->scc->hits = 0;
  Frames(1);
  EXPECT_EQ(uses, (std::vector<std::string>{"Jab"}));
  EXPECT_TRUE(brain->isblocking) << "still blocking";
  EXPECT_LT(brain->blockTimer, 0.1f);
  EXPECT_EQ(brain->scc->hits, 1);

  brain->scc->hits = 3;
  // Called directly with the charges already full, to reach the upper limit without waiting for
  // another counterattack.
  brain->DoAttack();
  EXPECT_EQ(brain->scc->hits, 3) << "never above three";
}

TEST_F(AIDecisionTest, GrabOnABlockingTargetThrowsOnceHalfwayThroughTheGrab) {
  behaviour->grabs = true;
  behaviour->grabTime = 1.f;
  auto* throwing = Recorded("Throw");
  throwing->AirThrows = true;
  Duel(1.2f, {Recorded("Jab", 0.5f), Recorded("Grab"), throwing});
  player.stats->isBlocking = true;
  Frames(1);
  EXPECT_EQ(uses, (std::vector<std::string>{"Grab"}));
  // The grab lasts 1 s, so its throw is due at 0.5 s. The checks fall at about 0.4 s (none yet),
  // 0.6 s (thrown) and 0.9 s (still the same grab, no second throw).
  Tick(0.4f);
  EXPECT_EQ(Count("Throw"), 0u);
  Tick(0.2f);
  EXPECT_EQ(uses, (std::vector<std::string>{"Grab", "Throw"}));
  Tick(0.3f);
  EXPECT_EQ(uses, (std::vector<std::string>{"Grab", "Throw"})) << "one throw per grab";
}

TEST_F(AIDecisionTest, AGrabWhoseThrowIsRefusedEndsWithTheGrabTime) {
  behaviour->grabs = true;
  behaviour->grabTime = 1.f;
  auto* throwing = Recorded("Throw");  // records the use but never casts, like a throw still cooling down
  throwing->AirThrows = true;
  Duel(1.2f, {Recorded("Jab", 0.5f), Recorded("Grab"), throwing});
  player.stats->isBlocking = true;
  Frames(1);
  ASSERT_EQ(uses, (std::vector<std::string>{"Grab"}));
  // The recorded grab casts nothing, so the hold it would bring about is set up by hand: both
  // fighters' states first, then the link between them.
  enemy.stats->Grab();
  player.stats->GetGrabbed();
  EntityStats::LinkGrab(*enemy.stats, *player.stats);
  // 0.7 s is past the halfway point but short of the 1 s grab time; the further 0.5 s below goes
  // past its end.
  Tick(0.7f);
  ASSERT_EQ(Count("Throw"), 1u);
  EXPECT_TRUE(enemy.stats->isGrabbing) << "the refused throw leaves the hold on for now";
  Tick(0.5f);
  EXPECT_FALSE(enemy.stats->isGrabbing);
  EXPECT_FALSE(player.stats->isGrabbed) << "the player is let go with the hold";
}

// The hold came about without the loop's grab (it landed after the loop's timer ran out, or the
// basic loop swung the grab as an attack): it still ends, and the player is let go.
TEST_F(AIDecisionTest, AHoldTheLoopDidNotStartEndsWithTheGrabTime) {
  behaviour->grabs = true;
  behaviour->grabTime = 1.f;
  auto* throwing = Recorded("Throw");  // refused, as when it is still cooling down
  throwing->AirThrows = true;
  Duel(1.2f, {Recorded("Jab", 0.5f), Recorded("Grab"), throwing});
  Frames(1);
  // The player is not blocking here, and the loop has started no grab of its own; without this
  // check the test could repeat the one above.
  ASSERT_FALSE(brain->isgrabbing);
  enemy.stats->Grab();
  player.stats->GetGrabbed();
  EntityStats::LinkGrab(*enemy.stats, *player.stats);
  Tick(0.7f);
  EXPECT_EQ(Count("Throw"), 1u) << "the throw is tried halfway, as in any grab";
  Tick(0.5f);
  EXPECT_FALSE(enemy.stats->isGrabbing);
  EXPECT_FALSE(player.stats->isGrabbed);
}

TEST_F(AIDecisionTest, ComboEnemyAttacksSlotZeroTwiceThenTheFinisher) {
  behaviour->combos = true;
  behaviour->comboAmount = 2;
  behaviour->comboIndex = 1;
  behaviour->comboTime = 0.5f;
  Duel(1.2f, {Recorded("Jab"), Recorded("Hook")});
  // At one attack every 0.5 s, 3.2 s holds six: two rounds of slot 0 twice and slot 1 once. The
  // seventh would come at 3.5 s.
  Tick(3.2f);
  EXPECT_EQ(uses, (std::vector<std::string>{"Jab", "Jab", "Hook", "Jab", "Jab", "Hook"}));
}

TEST_F(AIDecisionTest, ComboEnemyOutOfReachResetsItsTimer) {
  behaviour->combos = true;
  behaviour->comboTime = 0.5f;
  // Jab has the default reach of 1.5, so at 4 units the combo cannot start, though 2 s is four
  // times the combo time.
  Duel(4.f, {Recorded("Jab")});
  Tick(2.f);
  EXPECT_TRUE(uses.empty());
  EXPECT_FLOAT_EQ(brain->comboTimer, 0.f);
}

TEST_F(AIDecisionTest, RangedEnemyAttacksEveryAttackTimeWhateverTheRange) {
  behaviour->isRanged = true;
  behaviour->attackTime = 0.5f;
  Duel(12.f, {Recorded("Bolt", 15.f)});
  // Attacks fall due at 0.5, 1.0 and 1.5 s; the extra 0.1 s keeps the count clear of frame
  // rounding.
  Tick(1.6f);
  EXPECT_EQ(Count("Bolt"), 3u);
}

TEST_F(AIDecisionTest, BasicEnemySwitchesToTheFirstReachingSlotAtMostEveryFourTenths) {
  // Both Long (3) and Mid (2) reach 1.8. Mid fits more closely but comes later in the list, which
  // tells the two possible rules apart.
  Duel(1.8f, {Recorded("Short", 0.5f), Recorded("Long", 3.f), Recorded("Mid", 2.f)});
  AbilityFunctional* shortReach = brain->abilities[0];
  AbilityFunctional* longReach = brain->abilities[1];
  // Starts the 0.4 s wait now, so the checks at 0.3 and 0.5 s fall on either side of it.
  brain->timestamp = Time::time;
  Tick(0.3f);
  EXPECT_EQ(brain->pickedAbility, shortReach) << "too soon to switch";
  Tick(0.2f);
  EXPECT_EQ(brain->pickedAbility, longReach) << "the first slot that reaches, not the closest fit";
  // Put back by hand: the wait now runs from the brain's own last switch, so it has to hold off
  // once more.
  brain->pickedAbility = shortReach;
  Tick(0.3f);
  EXPECT_EQ(brain->pickedAbility, shortReach);
  Tick(0.2f);
  EXPECT_EQ(brain->pickedAbility, longReach);
}

TEST_F(AIDecisionTest, AttackAskedForDuringAGroundSlamWaitsAndFiresOnceFree) {
  // Far longer than the test runs, so the attack timer cannot be what fires the Jab.
  behaviour->attackTime = 100.f;
  Duel(1.2f, {Recorded("Jab")});
  EntityBase* base = mover->entityBase;
  base->PlayState("GroundSlam");
  brain->DoAttack();
  EXPECT_TRUE(brain->attackbuffer);
  EXPECT_TRUE(uses.empty());
  mover->SetInterrupt(true);
  Frames(3);
  EXPECT_TRUE(uses.empty()) << "waits while under an effect";
  // Returning to locomotion is what frees the enemy; the buffered attack then goes out and clears
  // the flag.
  base->PlayState("SimpleLocomotion");
  Frames(3);
  EXPECT_EQ(uses, (std::vector<std::string>{"Jab"})) << "without waiting for the attack timer";
  EXPECT_FALSE(brain->attackbuffer);
}

TEST_F(AIDecisionTest, SafetyChecksFindThePlayerAndReleaseAStaleHold) {
  Duel(3.f, {Recorded("Jab")});
  // Duel itself assigns neither target.
  EXPECT_EQ(mover->myTarget.get(), player.root->transform());
  EXPECT_EQ(brain->targetEs.get(), player.stats);
  // Set without any link to a holder, which makes it a hold nobody keeps.
  enemy.stats->isGrabbed = true;
  Frames(1);
  EXPECT_FALSE(enemy.stats->isGrabbed) << "the player no longer holds it";
}

TEST_F(AIDecisionTest, DodgesAfterAFailedBlockAndNotAgainUntilTheCooldownPasses) {
  behaviour->grabs = behaviour->blocks = behaviour->dodges = true;
  behaviour->dodgeCooldown = 0.5f;
  // Created before the duel so that it is already listening when the dodge is logged.
  testing_support::LogCapture log;
  Duel(1.2f, {Recorded("Jab", 0.5f), Recorded("Block"), Recorded("Dodge")});
  brain->scc->hits = 0;
  TargetAttacks();
  Frames(1);
  EXPECT_EQ(Count("Dodge"), 1u);
  EXPECT_TRUE(log.Contains("Dodge"));
  // Empties the charges again so that the block would fail as before; at 0.3 s only the 0.5 s
  // cooldown stands in the way of a second dodge.
  brain->scc->hits = 0;
  Tick(0.3f);
  EXPECT_EQ(Count("Dodge"), 1u);
}

}  // namespace
