/*
 * Runs a trap that cycles by itself between warming up and being open. Start enters the warm-up,
 * and Update times both phases and switches the damage volume and the effect. OnTriggerStay does
 * not look at the phase: it relies on the volume being enabled only while open. One timestamp
 * spaces the hits for all targets together.
 */
#include "arena/TimedEF.h"

#include "arena/HazardHit.h"
#include "arena/TrapChecks.h"
#include "core/AbilityData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Field.h"

namespace game {

void TimedEF::Bind() {
  engine::RegisterEnum<trapStates>({{"waiting", 0}, {"activating", 1}, {"activated", 2}});
  engine::RegisterType<TimedEF, engine::Component>("TimedEF")
      .Field("dmgCol", &TimedEF::dmgCol)            // trigger volume, enabled only while open
      .Field("tickTime", &TimedEF::tickTime)        // s, least time between two hits of this trap
      .Field("timestamp", &TimedEF::timestamp)      // s of scaled time, the last hit
      .Field("warmUpTime", &TimedEF::warmUpTime)    // s
      .Field("warmUpTimer", &TimedEF::warmUpTimer)  // s
      .Field("openTime", &TimedEF::openTime)        // s
      .Field("openTimer", &TimedEF::openTimer)      // s
      .Field("fxHolder", &TimedEF::fxHolder)        // shown only while open
      .Field("trapState", &TimedEF::trapState)
      .Field("trapAbility", &TimedEF::trapAbility);
}

void TimedEF::Start() {
  CheckTrapParts(*gameObject(), "TimedEF", bool(dmgCol), trapAbility != nullptr);
  trapState = trapStates::activating;
}

float TimedEF::WarmUpProgress() const {
  // Zero outside the warm-up, which also avoids dividing by a zero length. Halfway through, 1.5 s
  // of 3 s gives 0.5.
  if (trapState != trapStates::activating || warmUpTime <= 0.f) return 0.f;
  return warmUpTimer / warmUpTime;
}

void TimedEF::Update() {
  const float dt = engine::Time::deltaTime;
  switch (trapState) {
    case trapStates::activating:
      warmUpTimer += dt;
      if (warmUpTimer > warmUpTime) {
        warmUpTimer = 0.f;
        // Only the phase changes in this frame; the volume and effect come on in the next Update.
        trapState = trapStates::activated;
      }
      break;
    case trapStates::activated:
      if (fxHolder) fxHolder->SetActive(true);
      if (dmgCol) dmgCol->SetEnabled(true);
      openTimer += dt;
      if (openTimer > openTime) {
        openTimer = 0.f;
        if (dmgCol) dmgCol->SetEnabled(false);
        trapState = trapStates::activating;
        if (fxHolder) fxHolder->SetActive(false);
      }
      break;
    case trapStates::waiting:
      break;
  }
}

void TimedEF::OnTriggerStay(engine::Collider* other) {
  if (!trapAbility) return;
  EntityStats* target = HazardTarget(other);
  if (!target) return;
  // With tickTime 0.5 and the last hit at 10.0, a contact at 10.3 is dropped and one at 10.6 goes
  // through, whoever was hit before.
  if (engine::Time::time - timestamp <= tickTime) return;
  // The wait starts only when the hit is reported as applied; otherwise the next contact tries
  // again.
  if (ApplyHazardHit(*gameObject(), *trapAbility, *target)) timestamp = engine::Time::time;
}

}  // namespace game
