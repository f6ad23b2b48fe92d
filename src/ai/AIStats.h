// An enemy's stats: announces its death and lets go of the mover before a
// knock-back or pull so physics carries the body.
#pragma once

#include "core/EntityStats.h"

namespace game {

class GameObjectEvent;

class AIStats : public EntityStats {
 public:
  static void Bind();

  GameObjectEvent* OnEnemyDeath = nullptr;

  void AddToStart() override;
  void DoOnDeath() override;
  void DoDisplacementEffect(float durationTime, engine::Vector3 dir, float displacementStrength) override;
};

}  // namespace game
