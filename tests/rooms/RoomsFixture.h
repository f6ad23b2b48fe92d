// The shipped arena scene loaded as the game loads it, with physics, animation
// and navigation running, and time driven in fixed frames.
#pragma once

#include <memory>
#include <vector>

#include "arena/Room.h"
#include "arena/RoomGenerator.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/scene/SceneManager.h"
#include "support/EngineFixture.h"

namespace arena_test {

class ArenaTest : public testing_support::EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Loads the arena (build index 1) with the random source seeded by `seed`, and
  /// runs until the layout has stopped growing.
  void LoadArena(uint64_t seed);
  /// The rooms are tested on their own: a won level would otherwise have the level flow load
  /// the next arena over the rooms under test.
  void SetLevelFlowAside();
  /// The rooms standing now.
  std::vector<game::Room*> Rooms() const;
  game::RoomGenerator* Generator() const;

  std::unique_ptr<engine::PhysicsWorld> world;
  std::unique_ptr<engine::AnimationSystem> animation;
  std::unique_ptr<engine::AssetDatabase> db;
  std::unique_ptr<engine::SceneManager> scenes;
  int loadProblems = 0;
};

}  // namespace arena_test
