// A trigger volume on a fighter that, while the fighter is airborne, launches
// and knocks back the fighters it flies into (never its own thrower).
#pragma once

#include "core/EntityAirThrowability.h"
#include "core/EntityStats.h"
#include "core/GameEvent.h"
#include "platform/core/Component.h"

namespace game {

class AirCollisionDetector : public engine::Component {
 public:
  static void Bind();

  engine::Ptr<EntityAirThrowability> eat;
  engine::Ptr<EntityStats> es;
  GameObjectEvent* OnHit = nullptr;

  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace game
