// The player's detector volume: remembers every live enemy that came near and
// finds the closest of them for the auto-aim.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class PlayerEnemyManager : public engine::Component {
 public:
  static void Bind();

  /// In order of entry; an enemy leaves the list only when it dies.
  std::vector<engine::Ptr<engine::GameObject>> EnemiesAround;
  float smallestDistance = 0.f;
  engine::Ptr<engine::GameObject> myClosestEnemy;

  void OnTriggerEnter(engine::Collider* other) override;
  /// Reached through the enemy-death channel.
  void OnEnemyDied(engine::GameObject* deadEnemy);
  /// The closest listed enemy (the earlier one on a tie), or none.
  engine::GameObject* GetClosestEnemy();
};

}  // namespace game
