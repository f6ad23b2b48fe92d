/*
 * Adds the bonuses of the loadout's passives straight onto the fighter's health, shield and move
 * speed. EntityStats calls it after loading the base values and before copying them to modHealth
 * and modShield, so the bonuses count towards the maximums.
 */
#include "core/EntityPassives.h"

#include "core/EntityAttackManager.h"
#include "core/EntityMovement.h"
#include "core/EntityStats.h"
#include "platform/reflect/Field.h"

namespace game {

void EntityPassives::ApplyPassives() {
  entityStats = GetComponent<EntityStats>();
  entityMovement = GetComponent<EntityMovement>();
  auto* attack = GetComponent<EntityAttackManager>();
  if (!entityStats || !attack || !attack->entityAbilityList) return;
  for (PassiveSO* passive : attack->entityAbilityList->passiveList) {
    if (!passive) continue;
    // Bonuses add up: two passives of 10 extraHp raise health by 20. Nothing is remembered, so a
    // second call would add them again.
    entityStats->health += passive->extraHp;
    entityStats->shield += passive->extraShield;
    if (entityMovement) entityMovement->moveSpeed += float(passive->extraSpeed);
  }
}

void EntityPassives::Bind() {
  engine::RegisterType<EntityPassives, engine::Component>("EntityPassives")
      .Field("entityStats", &EntityPassives::entityStats)
      .Field("entityMovement", &EntityPassives::entityMovement);
}

}  // namespace game
