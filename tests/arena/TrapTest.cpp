// The shipped traps: phases in scaled time, arming in play, and the tick that
// limits how often a trap hurts whoever stands in it.
#include <gtest/gtest.h>

#include <vector>

#include "arena/ArenaFixture.h"
#include "arena/TimedEF.h"
#include "arena/TriggerEF.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

using namespace game;
using namespace engine;
using arena_test::ArenaTest;
using combat_test::Fighter;

namespace {

// Follows traps through their phases by ticking known amounts of time and reading trapState, the
// colliders and the fighters' stats. Timed traps cycle on their own, while triggered ones need a
// fighter in the arming volume and the game in play. Time scale and play state are shared by
// everything in a test, so each test changes them around the step they affect.
GameObject* Child(GameObject* go, const char* name) { return go->transform()->Find(name)->gameObject(); }

TEST_F(ArenaTest, ATimedTrapWarmsUpOpensAndClosesInScaledTimeAndPauseFreezesIt) {
  GameObject* trap = Place("prefabs/traps/floor_spikes", {0, 0, 0});  // warm-up 1.0 s, open 1.0 s
  auto* timed = trap->GetComponent<TimedEF>();
  auto* dmg = trap->GetComponent<BoxCollider>();
  GameObject* open = Child(trap, "Open");
  Transform* marker = trap->transform()->Find("Telegraph");
  EXPECT_EQ(timed->trapState, TimedEF::trapStates::activating);
  EXPECT_FALSE(open->activeSelf());
  EXPECT_FALSE(dmg->enabled());

  // The ticks add up to 0.5, 0.8 and 1.1 s against a warm-up of 1.0 s, so the first two land in
  // the warning and the third just after the opening.
  Tick(0.5f);
  ASSERT_TRUE(marker->gameObject()->activeSelf()) << "the warning shows during the warm-up";
  const float halfway = marker->localScale().x;
  Tick(0.3f);
  EXPECT_GT(marker->localScale().x, halfway) << "and grows";
  EXPECT_EQ(timed->trapState, TimedEF::trapStates::activating);

  Tick(0.3f);
  EXPECT_EQ(timed->trapState, TimedEF::trapStates::activated);
  EXPECT_TRUE(open->activeSelf());
  EXPECT_TRUE(dmg->enabled());
  EXPECT_FALSE(marker->gameObject()->activeSelf());

  Time::timeScale = 0.f;
  // Compared exactly, since paused frames must add nothing at all. The 3 s would otherwise outlast
  // the 1.0 s open phase.
  const float openTimer = timed->openTimer;
  Tick(3.f);
  EXPECT_EQ(timed->trapState, TimedEF::trapStates::activated);
  EXPECT_EQ(timed->openTimer, openTimer);
  Time::timeScale = 1.f;

  Tick(1.0f);
  EXPECT_EQ(timed->trapState, TimedEF::trapStates::activating);
  EXPECT_FALSE(open->activeSelf());
  EXPECT_FALSE(dmg->enabled());
}

TEST_F(ArenaTest, ATriggeredTrapArmsOnlyInPlayOpensOnceAndWaitsAgain) {
  SetPlay(false);
  GameObject* trap = Place("prefabs/traps/crushing_slab", {0, 0, 0});  // warm-up 0.8 s, open 0.8 s, 3 damage
  auto* trigger = trap->GetComponent<TriggerEF>();
  auto* arming = trap->GetComponent<SphereCollider>();
  Fighter enemy = Spawn(false, 6.f, nullptr, 10, 10);

  MoveTo(enemy, {0, 0, 0});
  Frames(3);
  EXPECT_EQ(trigger->trapState, TriggerEF::trapStates::waiting) << "no arming outside play";

  // Play starts while the enemy is outside, so the arming below comes from a fresh entry and not
  // from the earlier contact.
  MoveTo(enemy, {6, 0, 0});
  Frames(3);
  SetPlay(true);
  Frames(2);
  MoveTo(enemy, {0, 0, 0});
  Frames(3);
  ASSERT_EQ(trigger->trapState, TriggerEF::trapStates::activating) << "an enemy arms it as the player would";
  EXPECT_FALSE(arming->enabled());

  SetPlay(false);
  // Over twice the 0.8 s warm-up, so a timer that ran outside play would have opened the trap by
  // now.
  Tick(2.f);
  EXPECT_EQ(trigger->trapState, TriggerEF::trapStates::activating) << "armed, it waits for play to resume";
  SetPlay(true);

  Tick(0.9f);
  EXPECT_EQ(trigger->trapState, TriggerEF::trapStates::activated);
  // One hit of 3 from a shield of 10 leaves 7.
  EXPECT_EQ(enemy.stats->shield, 7) << "whoever stands in it when it opens is hurt";

  // The enemy leaves before the trap closes, so it cannot arm it again when the arming volume
  // returns.
  MoveTo(enemy, {6, 0, 0});
  Tick(0.9f);
  EXPECT_EQ(trigger->trapState, TriggerEF::trapStates::waiting);
  EXPECT_FALSE(Child(trap, "Open")->activeSelf());
  Tick(2.f);
  EXPECT_EQ(trigger->trapState, TriggerEF::trapStates::waiting) << "it opened once";
  EXPECT_TRUE(arming->enabled());
  EXPECT_EQ(enemy.stats->shield, 7);
}

// One row of the tick test; firstImmune makes fighter a immune and leaves b open to harm.
struct TickCase {
  const char* name;
  bool firstImmune;
};

// Two fighters stand in an open poison pool (tick 0.7 s, open 3 s). The tick is the
// trap's, not each fighter's, and an immune fighter does not spend it.
TEST_F(ArenaTest, ATrapHurtsAtMostOnceATickWhoeverStandsInIt) {
  const TickCase cases[] = {{"both hurt", false}, {"first immune", true}};
  for (const TickCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The pointer difference is the row's index, which puts the pools at z = 0 and z = 20, apart
    // from each other.
    GameObject* trap = Place("prefabs/traps/poison_pool", {0, 0, 20.f * (&c - cases)});
    const Vector3 at = trap->transform()->position();
    Fighter a = Spawn(false, 30.f), b = Spawn(false, 33.f);
    a.stats->isImmune = c.firstImmune;
    SetPlay(true);
    MoveTo(a, at + Vector3(-0.6f, 0, 0));
    MoveTo(b, at + Vector3(0.6f, 0, 0));

    std::vector<float> hits;
    int hitsOnA = 0;
    for (int frame = 0; frame < 60 * 4; ++frame) {
      Frames(1);
      for (const Fighter* f : {&a, &b}) {
        // lastAbilityHit serves as a hit flag: clearing it after each reading makes the next
        // non-null value a new hit. Both fighters feed one list, so hits on a and b in the same
        // frame would leave a gap of 0 and fail the 0.67 s check.
        if (!f->stats->lastAbilityHit) continue;
        hits.push_back(Time::time);
        hitsOnA += f == &a;
        f->stats->lastAbilityHit = nullptr;
      }
    }
    ASSERT_GE(hits.size(), 3u) << "hurts all through the open phase";
    for (size_t i = 1; i < hits.size(); ++i)
      EXPECT_GT(hits[i] - hits[i - 1], 0.7f - 0.03f) << "contacts arrive in fixed steps";
    // With a immune, the three or more hits required above must all have landed on b.
    if (c.firstImmune) { EXPECT_EQ(hitsOnA, 0); }
    a.root->SetActive(false);
    b.root->SetActive(false);
    SetPlay(false);
  }
}

}  // namespace
