/*
 * Passes the player's damage on to the two bars, adds bonus health and reports death. The bars are
 * reached through the StatBar interface, so an unset one is simply skipped.
 */
#include "player/PlayerStats.h"

#include "core/EntityMovement.h"
#include "core/GameEvent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Field.h"
#include "player/HudHooks.h"

namespace game {

void PlayerStats::OnDamagedHealth(int damage, float maxValue, float newValue) {
  if (auto* bar = dynamic_cast<StatBar*>(healthBar.object())) bar->OnDamaged(float(damage), maxValue, newValue);
}

void PlayerStats::OnDamagedShield(int damage, float maxValue, float newValue) {
  if (auto* bar = dynamic_cast<StatBar*>(shieldBar.object())) bar->OnDamaged(float(damage), maxValue, newValue);
}

// modHealth is set to the new total, not raised by 5: health 20 with modHealth 12 ends with both
// at 25.
void PlayerStats::GetExtraHP() {
  health += 5;
  modHealth = health;
}

void PlayerStats::DoOnDeath() {
  // The base class handles the death first. The body is then made kinematic, so physics no longer
  // pushes it when the listeners hear of the death.
  EntityStats::DoOnDeath();
  if (entityMovement && entityMovement->rb) entityMovement->rb->SetKinematic(true);
  if (onPlayerDie) onPlayerDie->Raise();
}

void PlayerStats::Bind() {
  engine::RegisterType<PlayerStats, EntityStats>("PlayerStats")
      .Field("healthBar", &PlayerStats::healthBar)
      .Field("shieldBar", &PlayerStats::shieldBar)
      .Field("onPlayerDie", &PlayerStats::onPlayerDie)
      .Method("GetExtraHP", &PlayerStats::GetExtraHP);
}

}  // namespace game
