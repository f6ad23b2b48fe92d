// The game's real assets loaded once per test, with the physics and animation
// services running, and a way to place the fighter template as player or enemy.
#pragma once

#include <memory>
#include <string>

#include "core/AbilityData.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/AssetDatabase.h"
#include "support/EngineFixture.h"

namespace content_test {

class ContentTest : public testing_support::EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// A copy of the fighter template in the role given, at `position`, after its first frame.
  /// Like a character or an enemy type, it gets base values and a loadout (slot 0 a light
  /// chain, slot 1 the heavy chain). `from` picks another fighter template.
  engine::GameObject* PlaceFighter(bool isPlayer, engine::Vector3 position = engine::Vector3(0),
                                   engine::Prefab* from = nullptr);
  engine::AnimatorController* Controller() const;

  std::unique_ptr<engine::PhysicsWorld> world;
  std::unique_ptr<engine::AnimationSystem> animation;
  std::unique_ptr<engine::AssetDatabase> db;
  engine::Prefab* fighter = nullptr;
  int loadProblems = 0;
  std::unique_ptr<game::EntityDataSO> data;
  std::unique_ptr<game::EntityAbilityList> loadout;
  std::vector<std::unique_ptr<game::AbilityFunctional>> abilities;
};

/// Depth-first search of `parent`'s descendants (inactive ones too) for a name.
engine::Transform* FindDescendant(engine::Transform* parent, const std::string& name);

}  // namespace content_test
