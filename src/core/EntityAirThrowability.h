// Air launch of a fighter. The root stays on the ground; a child carrying the
// visible body (the height controller) is raised and lowered. Hits while
// airborne pause the fall and, from the second on, lift the fighter again with
// shrinking lifts; landing grants a short immunity.
#pragma once

#include "core/FreshOnCopy.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"

namespace game {

class EntityMovement;
class EntityStats;

class EntityAirThrowability : public engine::Component {
 public:
  static void Bind();

  engine::Ptr<engine::Transform> heightController;
  float maxHeight = 1.0f;
  float currentHeight = 0.f;
  /// Units per second.
  float ascentSpeed = 4.f;
  float descentSpeed = 2.f;
  /// Size of the lift a juggling hit gives.
  float descentHitAmount = 1.2f;
  /// Rising phase of a launch.
  bool launch = false;
  /// Airborne: rising, hanging or falling.
  bool inAir = false;
  /// How fast successive juggling lifts shrink.
  float decayStrength = 0.5f;
  engine::Ptr<EntityMovement> entityMovement;
  /// Landing threshold offset.
  float verticalTweek = 0.1f;
  engine::Vector3 initialPos{0};
  int decayCount = 0;
  /// Seconds of real time.
  float immunityTime = 1.f;
  engine::Ptr<EntityStats> entityStats;
  /// Descent paused by a recent hit.
  bool keepInAir = false;
  float keepInAirTime = 0.f;
  float keepInAirTimer = 0.f;
  /// Who launched this fighter; its air collisions spare it.
  engine::Ptr<engine::GameObject> myThrower;

  void Start() override;
  void Update() override;

  void LaunchMe(engine::GameObject* thrower);
  /// A hit on an airborne fighter.
  void KeepInAir();

 private:
  void SetControllerHeight(float y);
  void Land();

  /// A copy must not stop the original's routine through a shared handle.
  FreshOnCopy<engine::Coroutine> landingImmunity_;
};

}  // namespace game
