// Air launch of a fighter: the flags and entry points combat uses. The flight
// itself (rise, juggle lifts, fall and landing) is filled in with the air states.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class EntityAirThrowability : public engine::Component {
 public:
  /// Rising phase of a launch.
  bool launch = false;
  /// Airborne: rising, hanging or falling.
  bool inAir = false;
  /// How long a hit pauses the descent.
  float keepInAirTime = 0.f;
  bool keepInAir = false;
  engine::Ptr<engine::GameObject> myThrower;

  /// Records who launched the fighter. The flags stay as they are until the
  /// flight exists: a launch nothing ever lands would lock the fighter's slots.
  void LaunchMe(engine::GameObject* thrower) { myThrower = thrower; }
  void KeepInAir() {}
};

}  // namespace game
