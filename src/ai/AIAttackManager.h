// An enemy's decision loop; so far it only holds the mover it is handed.
#pragma once

#include "ai/AIBasicMovement.h"
#include "platform/core/Component.h"

namespace game {

class AIAttackManager : public engine::Component {
 public:
  engine::Ptr<AIBasicMovement> enemyMovement;

  void InjectMovement(AIBasicMovement* m) { enemyMovement = m; }
};

}  // namespace game
