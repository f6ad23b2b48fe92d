// Adds the loadout's passive bonuses when the fighter's stats are set up.
#pragma once

#include "platform/core/Component.h"

namespace game {

class EntityStats;
class EntityMovement;

class EntityPassives : public engine::Component {
 public:
  static void Bind();

  engine::Ptr<EntityStats> entityStats;
  engine::Ptr<EntityMovement> entityMovement;

  void ApplyPassives();
};

}  // namespace game
