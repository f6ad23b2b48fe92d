// A triggered trap: waits until a fighter steps on its arming volume during play,
// then warms up, opens once and waits again. While open its damage volume
// applies the trap's ability, at most once per tick interval.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/Collider.h"

namespace game {

class AbilityFunctional;

class TriggerEF : public engine::Component {
 public:
  enum class trapStates { waiting = 0, activating = 1, activated = 2 };

  static void Bind();

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerStay(engine::Collider* other) override;

  /// Share of the current warm-up already spent (0 outside a warm-up), for the telegraph.
  float WarmUpProgress() const;

 private:
  engine::Ptr<engine::Collider> trigCol;
  engine::Ptr<engine::Collider> dmgCol;
  float tickTime = 0.5f;

 public:
  float timestamp = 0.f;

 private:
  float warmUpTime = 0.5f;

 public:
  float warmUpTimer = 0.f;

 private:
  float openTime = 1.0f;

 public:
  float openTimer = 0.f;

 private:
  engine::Ptr<engine::GameObject> fxHolder;

 public:
  trapStates trapState = trapStates::waiting;

 private:
  bool triggered = false;

 public:
  AbilityFunctional* trapAbility = nullptr;
};

}  // namespace game
