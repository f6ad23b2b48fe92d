/*
 * Runs one action slot as a cycle of ready, active and cooldown. The Do methods start the action
 * from ready, and Update, called every frame, moves the state on. A normal action stays active for
 * a set time, a held one until UnHoldAction clears the flag.
 */
#include "core/EntityActionHolder.h"

#include "platform/core/Time.h"
#include "platform/reflect/Field.h"

namespace game {

void EntityActionHolder::Start() {
  if (ability) isHoldAction = ability->isHoldAction;
}

void EntityActionHolder::Update() {
  const float dt = engine::Time::deltaTime;
  switch (state) {
    case AbilityState::cooldown:
      // The switch to ready takes one more update after the timer runs out: with 0.5 left and
      // steps of 0.25, two updates count down and the third changes the state.
      if (cooldownTime > 0)
        cooldownTime -= dt;
      else
        state = AbilityState::ready;
      break;
    case AbilityState::active:
      if (isHoldAction) {
        if (!actionHeld) EnterCooldown();
      } else if (activeTime > 0) {
        activeTime -= dt;
      } else {
        EnterCooldown();
      }
      break;
    case AbilityState::ready:
      // DoHoldAction leaves the state at ready, so the slot turns active here.
      if (isHoldAction && actionHeld) state = AbilityState::active;
      break;
  }
}

void EntityActionHolder::EnterCooldown() {
  // Called before the state changes, so the action is told while the slot still counts as active.
  if (ability) ability->BeginCoolDown(gameObject());
  state = AbilityState::cooldown;
  cooldownTime = ability ? ability->cooldownTime : 0.f;
}

void EntityActionHolder::DoNormalAction(engine::GameObject* parent) {
  if (state != AbilityState::ready || !ability) return;
  ability->Activate(parent, augment);
  state = AbilityState::active;
  activeTime = ability->activeTime;
}

void EntityActionHolder::DoHoldAction(engine::GameObject* parent) {
  if (state != AbilityState::ready || !ability) return;
  ability->Activate(parent, augment);
  actionHeld = true;
}

// Clearing the flag is enough; the next update in the active state starts the cooldown.
void EntityActionHolder::UnHoldAction(engine::GameObject* /*parent*/) { actionHeld = false; }

void EntityActionHolder::Bind() {
  engine::RegisterEnum<AbilityState>({{"ready", 0}, {"active", 1}, {"cooldown", 2}});
  engine::RegisterType<EntityActionHolder, engine::Component>("EntityActionHolder")
      .Field("ability", &EntityActionHolder::ability)
      .Field("isDefaultAction", &EntityActionHolder::isDefaultAction)
      .Field("cooldownTime", &EntityActionHolder::cooldownTime)  // seconds >= 0
      .Field("activeTime", &EntityActionHolder::activeTime)      // seconds >= 0
      .Field("isHoldAction", &EntityActionHolder::isHoldAction)
      .Field("actionHeld", &EntityActionHolder::actionHeld)
      .Field("augment", &EntityActionHolder::augment)
      .Field("state", &EntityActionHolder::state)
      .Method<engine::GameObject>("DoNormalAction", &EntityActionHolder::DoNormalAction)
      .Method<engine::GameObject>("DoHoldAction", &EntityActionHolder::DoHoldAction)
      .Method<engine::GameObject>("UnHoldAction", &EntityActionHolder::UnHoldAction);
}

}  // namespace game
