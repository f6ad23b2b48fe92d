// One ability slot: a ready / active / cooldown cycle around one ability.
#pragma once

#include "core/AbilityData.h"
#include "platform/core/Component.h"

namespace game {

class EntityActionHolder : public engine::Component {
 public:
  static void Bind();

  enum class AbilityState { ready = 0, active = 1, cooldown = 2 };

  /// May be empty: the slot then does nothing.
  AbilityFunctional* ability = nullptr;
  bool isDefaultAction = false;
  float cooldownTime = 0.f;
  float activeTime = 0.f;
  /// Taken from the ability once, when the slot first becomes active.
  bool isHoldAction = false;
  bool actionHeld = false;
  AugmentSO* augment = nullptr;
  AbilityState state = AbilityState::ready;

  void Start() override;
  void Update() override;

  /// A press: casts when ready, then stays active for the ability's active time.
  void DoNormalAction(engine::GameObject* parent);
  /// Press of a hold control: casts when ready; the slot turns active at its next step.
  void DoHoldAction(engine::GameObject* parent);
  void UnHoldAction(engine::GameObject* parent);

 private:
  void EnterCooldown();
};

}  // namespace game
