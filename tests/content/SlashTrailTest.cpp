// The shipped fighter's slash trails: the player's light swing draws a ribbon
// along the blade while its hit window is open and none after; an enemy's never.
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "core/EntityBase.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Trails.h"

using namespace engine;
using content_test::FindDescendant;

namespace {

class SlashTrailTest : public content_test::ContentTest {
 protected:
  /// The most samples the first swing's ribbon held before its window opened, while open, and after it closed.
  struct Seen {
    int before = 0, during = 0, after = 0;
    float travelled = 0;  // metres the tip swept while open
  };
  Seen Swing(GameObject* go) {
    Seen seen;
    auto* anim = go->GetComponentInChildren<Animator>();
    TrailRenderer* trail = FindDescendant(go->transform(), "Melee1")->gameObject()->GetComponent<TrailRenderer>();
    EXPECT_NE(trail, nullptr);
    if (!trail) return seen;
    const AnimationClip* clip = Controller()->FindState(0, "Melee_1")->motions[0].clip;
    float open = -1, close = -1;
    for (const AnimationEvent& e : clip->events) {
      if (e.functionName == "OpenSlashFxWithIndex") open = e.time;
      if (e.functionName == "CloseSlashFxWithIndex") close = e.time;
    }
    EXPECT_GT(close, open);
    go->GetComponent<game::EntityBase>()->PlayLightMeleeAttack();
    EXPECT_EQ(anim->GetCurrentStateName(), "Melee_1");
    const float start = Time::time;
    Vector3 lastTip(0);
    bool hadTip = false;
    while (Time::time - start < clip->length + 0.2f) {
      Frames(1);
      const float t = Time::time - start;
      const int n = trail->SampleCount(Time::time);
      // A frame's worth of slack either side of the events.
      int& slot = t < open - 0.01f ? seen.before : t > close + 0.02f ? seen.after : seen.during;
      slot = std::max(slot, n);
      if (n > 0 && t >= open && t <= close) {
        if (hadTip) seen.travelled += glm::distance(lastTip, trail->SampleAt(0).tip);
        lastTip = trail->SampleAt(0).tip;
        hadTip = true;
      }
    }
    return seen;
  }
};

TEST_F(SlashTrailTest, ThePlayersSwingDrawsARibbonOnlyWhileItsWindowIsOpen) {
  testing_support::LogCapture log;
  GameObject* player = PlaceFighter(true);
  ASSERT_NE(player, nullptr);
  const Seen seen = Swing(player);
  EXPECT_EQ(seen.before, 0);
  EXPECT_GE(seen.during, 3) << "a ribbon of several samples while the blade swings";
  EXPECT_EQ(seen.after, 0) << "gone once the window closed";
  EXPECT_GT(seen.travelled, 0.3f) << "the ribbon follows the blade's tip through the swing";
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(SlashTrailTest, AnEnemysSwingShowsNoTrail) {
  GameObject* enemy = PlaceFighter(false);
  ASSERT_NE(enemy, nullptr);
  const Seen seen = Swing(enemy);
  EXPECT_EQ(seen.before + seen.during + seen.after, 0);
}

}  // namespace
