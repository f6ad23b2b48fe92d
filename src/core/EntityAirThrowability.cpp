/*
 * Moves the visible body of a launched fighter up and down by writing only the local height of
 * heightController. LaunchMe starts the rise, Update raises currentHeight to maxHeight and then
 * lowers it, and Land restores the starting height and grants immunity through EntityStats.
 * KeepInAir may come in between to pause the fall and, on repeated hits, push currentHeight back
 * up. The flags launch and inAir select the phase in Update and also make EntityActionManager
 * refuse actions, so both must be clear before the fighter can act again.
 */
#include "core/EntityAirThrowability.h"

#include <algorithm>

#include "core/EntityBase.h"
#include "core/EntityMovement.h"
#include "core/EntityStats.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/reflect/Field.h"

namespace game {

void EntityAirThrowability::Start() {
  // Both lookups may come back null. Later code checks for that, and Update keeps retrying the
  // mover but not the stats.
  entityStats = GetComponent<EntityStats>();
  entityMovement = GetComponent<EntityMovement>();
  if (heightController) initialPos = heightController->localPosition();
  launch = inAir = false;
  currentHeight = heightController ? heightController->localPosition().y : 0.f;
}

void EntityAirThrowability::SetControllerHeight(float y) {
  if (!heightController) return;
  engine::Vector3 p = heightController->localPosition();
  p.y = y;
  heightController->SetLocalPosition(p);
}

// Leaves currentHeight alone, so a relaunch in mid-air continues from the present height. The rise
// itself begins in the next Update, which also sets inAir.
void EntityAirThrowability::LaunchMe(engine::GameObject* thrower) {
  launch = true;
  if (entityMovement && entityMovement->entityBase) {
    entityMovement->entityBase->PlayLaunchAirAnim();
    entityMovement->entityBase->SetInAir(true);
  }
  myThrower = thrower;
  decayCount = 0;
}

void EntityAirThrowability::KeepInAir() {
  keepInAir = true;
  // Each hit restarts the pause instead of adding to it.
  keepInAirTimer = 0.f;
  decayCount += 1;
  if (entityMovement && entityMovement->entityBase) entityMovement->entityBase->PlayKeepInAirAnim();
  // The first hit only pauses the fall. With the defaults, the second adds 1 * 1.2 / (0.5 * 2) =
  // 1.2, the third 0.8 and the fourth 0.6, each capped so that the height never passes maxHeight.
  if (decayCount >= 2)
    currentHeight =
        std::min(maxHeight, currentHeight + maxHeight * descentHitAmount / (decayStrength * float(decayCount)));
}

void EntityAirThrowability::Land() {
  currentHeight = initialPos.y;
  SetControllerHeight(initialPos.y);
  inAir = false;
  keepInAir = false;
  // A new landing's immunity replaces the one still running from an earlier landing.
  if (landingImmunity_.get()) StopCoroutine(landingImmunity_);
  // The routine runs on this component, not on EntityStats, so the handle kept here is the one to
  // stop at the next landing.
  if (entityStats) landingImmunity_ = StartCoroutine(entityStats->doImmunityCoroutine(immunityTime));
  if (entityMovement && entityMovement->entityBase) entityMovement->entityBase->SetInAir(false);
  decayCount = 0;
}

void EntityAirThrowability::Update() {
  if (!entityMovement) entityMovement = GetComponent<EntityMovement>();
  const float dt = engine::Time::deltaTime;
  if (launch) {
    inAir = true;
    const float previous = currentHeight;
    currentHeight += ascentSpeed * dt;
    if (currentHeight >= maxHeight) {
      // The body is not moved in this frame; the first falling frame writes the peak height as its
      // previous value.
      launch = false;
      currentHeight = maxHeight;
    } else {
      // The body follows one frame behind.
      SetControllerHeight(previous);
    }
  } else if (inAir) {
    const float previous = currentHeight;
    if (!keepInAir) currentHeight -= descentSpeed * dt;
    // With the default offset the fighter lands at a height of 0.2 or less, and Land snaps the
    // body the rest of the way. The test runs during a pause too.
    if (currentHeight <= verticalTweek + 0.1f)
      Land();
    else
      SetControllerHeight(previous);
  } else {
    decayCount = 0;
  }
  // Runs after the descent step, so even a keepInAirTime of 0 holds the fall for one update.
  if (keepInAir) {
    keepInAirTimer += dt;
    if (keepInAirTimer > keepInAirTime) {
      keepInAirTimer = 0.f;
      keepInAir = false;
    }
  }
}

void EntityAirThrowability::Bind() {
  engine::RegisterType<EntityAirThrowability, engine::Component>("EntityAirThrowability")
      .Field("heightController", &EntityAirThrowability::heightController)
      .Field("maxHeight", &EntityAirThrowability::maxHeight)  // metres >= 0 above the take-off point
      .Field("currentHeight", &EntityAirThrowability::currentHeight)
      .Field("ascentSpeed", &EntityAirThrowability::ascentSpeed)            // m/s > 0
      .Field("descentSpeed", &EntityAirThrowability::descentSpeed)          // m/s > 0
      .Field("descentHitAmount", &EntityAirThrowability::descentHitAmount)  // metres >= 0
      .Field("launch", &EntityAirThrowability::launch)
      .Field("inAir", &EntityAirThrowability::inAir)
      .Field("decayStrength", &EntityAirThrowability::decayStrength)  // 0..1
      .Field("entityMovement", &EntityAirThrowability::entityMovement)
      .Field("verticalTweek", &EntityAirThrowability::verticalTweek)  // metres >= 0
      .Field("initialPos", &EntityAirThrowability::initialPos)
      .Field("decayCount", &EntityAirThrowability::decayCount)
      .Field("immunityTime", &EntityAirThrowability::immunityTime)  // seconds of real time >= 0
      .Field("entityStats", &EntityAirThrowability::entityStats)
      .Field("keepInAir", &EntityAirThrowability::keepInAir)
      .Field("keepInAirTime", &EntityAirThrowability::keepInAirTime)  // seconds >= 0
      .Field("keepInAirTimer", &EntityAirThrowability::keepInAirTimer)
      .Field("myThrower", &EntityAirThrowability::myThrower)
      .Method("KeepInAir", &EntityAirThrowability::KeepInAir)
      .Method<engine::GameObject>("LaunchMe", &EntityAirThrowability::LaunchMe);
}

}  // namespace game
