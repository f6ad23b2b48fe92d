// The bot ranks enemies by what is left of them; fighters tuned to the limit
// of an int must not overflow that sum.
#include <gtest/gtest.h>

#include <climits>

#include "autoplay/AutoplayBot.h"
#include "core/EntityStats.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "support/EngineFixture.h"

namespace {

class HealthAndShieldTest : public testing_support::EngineTest {};

TEST_F(HealthAndShieldTest, SumsWideAndCountsNothingBelowZero) {
  struct Case {
    int health, shield;
    int64_t left;
  };
  const Case cases[] = {
      {INT_MAX, INT_MAX, 2 * int64_t(INT_MAX)},
      {INT_MAX, 0, INT_MAX},
      {-5, 7, 7},  // an overkilled fighter has nothing left, not less
      {INT_MIN, INT_MIN, 0},
      {30, 12, 42},
  };
  engine::GameObject* go = scene->CreateGameObject("Fighter");
  go->SetActive(false);
  auto* stats = go->AddComponent<game::EntityStats>();
  for (const Case& c : cases) {
    stats->health = c.health;
    stats->shield = c.shield;
    EXPECT_EQ(game::HealthAndShield(*stats), c.left) << c.health << " + " << c.shield;
  }
}

}  // namespace
