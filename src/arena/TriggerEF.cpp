/*
 * Runs a trap that is set off by a player or enemy, warms up, opens for a while and then waits
 * again. OnTriggerEnter makes the step out of waiting and Update makes the others. The arming and
 * damage volumes report to the same handlers, so whether trigCol is enabled decides if a contact
 * may arm the trap or may hurt. Outside play, phases, arming and hits all stand still.
 */
#include "arena/TriggerEF.h"

#include "arena/HazardHit.h"
#include "arena/TrapChecks.h"
#include "core/AbilityData.h"
#include "core/GameStateManager.h"
#include "core/PhysicsBridge.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Field.h"

namespace game {

void TriggerEF::Bind() {
  engine::RegisterEnum<trapStates>({{"waiting", 0}, {"activating", 1}, {"activated", 2}});
  engine::RegisterType<TriggerEF, engine::Component>("TriggerEF")
      .Field("trigCol", &TriggerEF::trigCol)          // trigger volume, enabled only while waiting
      .Field("dmgCol", &TriggerEF::dmgCol)            // trigger volume, enabled only while open
      .Field("tickTime", &TriggerEF::tickTime)        // s, least time between two hits of this trap
      .Field("timestamp", &TriggerEF::timestamp)      // s of scaled time, the last hit
      .Field("warmUpTime", &TriggerEF::warmUpTime)    // s of play
      .Field("warmUpTimer", &TriggerEF::warmUpTimer)  // s
      .Field("openTime", &TriggerEF::openTime)        // s of play
      .Field("openTimer", &TriggerEF::openTimer)      // s
      .Field("fxHolder", &TriggerEF::fxHolder)        // shown only while open
      .Field("trapState", &TriggerEF::trapState)
      .Field("triggered", &TriggerEF::triggered)
      .Field("trapAbility", &TriggerEF::trapAbility);
}

void TriggerEF::Start() {
  CheckTrapParts(*gameObject(), "TriggerEF", bool(dmgCol), trapAbility != nullptr);
  if (!trigCol)
    engine::Log("TriggerEF '" + ObjectPath(*gameObject()) + "' has no arming volume (trigCol); it never arms");
}

float TriggerEF::WarmUpProgress() const {
  // Zero in the other phases and for a warm-up without length, so there is no division by zero;
  // 0.5 s of 2 s gives 0.25.
  if (trapState != trapStates::activating || warmUpTime <= 0.f) return 0.f;
  return warmUpTimer / warmUpTime;
}

void TriggerEF::Update() {
  // Outside play the trap holds its phase and its timers.
  if (!GameStateManager::IsPlaying()) return;
  const float dt = engine::Time::deltaTime;
  switch (trapState) {
    case trapStates::waiting:
      // Closing the trap only sets the phase, so the arming volume comes back here, one playing
      // Update later.
      if (trigCol) trigCol->SetEnabled(true);
      break;
    case trapStates::activating:
      if (trigCol) trigCol->SetEnabled(false);
      warmUpTimer += dt;
      if (warmUpTimer > warmUpTime) {
        warmUpTimer = 0.f;
        // The damage volume opens in the next playing Update, not in this one.
        trapState = trapStates::activated;
      }
      break;
    case trapStates::activated:
      if (fxHolder) fxHolder->SetActive(true);
      if (trigCol) trigCol->SetEnabled(false);
      if (dmgCol) dmgCol->SetEnabled(true);
      openTimer += dt;
      if (openTimer > openTime) {
        // The trap returns to waiting rather than to another warm-up, so it needs a new entry to
        // run again.
        triggered = false;
        openTimer = 0.f;
        if (dmgCol) dmgCol->SetEnabled(false);
        trapState = trapStates::waiting;
        if (fxHolder) fxHolder->SetActive(false);
      }
      break;
  }
}

void TriggerEF::OnTriggerEnter(engine::Collider* other) {
  if (!GameStateManager::IsPlaying() || !trigCol || !trigCol->enabled()) return;
  engine::GameObject* go = physics::ContactObject(other);
  if (!go || !(go->CompareTag("Player") || go->CompareTag("Enemy"))) return;
  // trigCol stays enabled until the Update after arming, so a second entrant can still get this
  // far; it must not restart the sequence.
  if (trapState != trapStates::waiting) return;
  triggered = true;
  trapState = trapStates::activating;
}

void TriggerEF::OnTriggerStay(engine::Collider* other) {
  // While trigCol is enabled the contact may come from the arming volume, which must not hurt. A
  // trap without trigCol passes this test.
  if (!GameStateManager::IsPlaying() || (trigCol && trigCol->enabled()) || !trapAbility) return;
  EntityStats* target = HazardTarget(other);
  if (!target) return;
  // The timestamp belongs to the trap, not to a target: with two fighters inside, a hit on one
  // makes the other wait out tickTime too.
  if (engine::Time::time - timestamp <= tickTime) return;
  // A hit that is not applied leaves the timestamp alone, so the next contact may try at once.
  if (ApplyHazardHit(*gameObject(), *trapAbility, *target)) timestamp = engine::Time::time;
}

}  // namespace game
