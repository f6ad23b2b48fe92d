/*
 * Describes the combat data assets to reflection and starts a cast from an ability. The assets
 * form a chain in which AbilityFunctional extends AbilitySO and that extends ActionSO, each
 * registering just the fields it adds. Activate is the only step that acts: it passes the ability,
 * its cast type and an augment to the caster found on the given object. Most value ranges are
 * noted in comments beside the fields; abilitySlots alone passes a pair of limits to Field.
 */
#include "core/AbilityData.h"

#include "core/FighterHooks.h"
#include "platform/core/Log.h"
#include "platform/reflect/Field.h"

namespace game {

// Finds the caster on parent itself, not on its children. A null parent is ignored silently, while
// an object without a caster is logged, so a wrongly set up fighter shows in the log. The augment
// is handed on as given, null included.
void AbilityFunctional::Activate(engine::GameObject* parent, AugmentSO* augment) {
  if (!parent) return;
  auto* casting = parent->GetComponent<FighterCaster>();
  if (!casting) {
    engine::Log("'" + parent->name + "' cannot use ability '" + name + "': it has no EntityCasting");
    return;
  }
  // The ability passes itself along with its own castType, so an asset set to grab asks for a grab
  // cast, and changing the asset's castType is enough to change the request.
  casting->Cast(castType, this, augment);
}

// The text keys are separate from the member pointers: renaming a member makes the compiler demand
// a new pointer, but the string keeps its old spelling until it is changed by hand. This holds for
// the other Bind methods too.
void ActionSO::Bind() {
  engine::RegisterType<ActionSO, engine::DataAsset>("ActionSO")
      .Field("name", &ActionSO::name)
      .Field("cooldownTime", &ActionSO::cooldownTime)  // seconds >= 0
      .Field("activeTime", &ActionSO::activeTime)      // seconds >= 0
      .Field("isHoldAction", &ActionSO::isHoldAction);
}

void AbilitySO::Bind() {
  // The numbers are written out, so they do not follow the enum by themselves. A cast type that is
  // added or moved in CastType needs the same change here. The list is not grouped by shape:
  // frontalBox_Spear and frontalBox_Wide have 12 and 13, far from frontalBox at 0, so order says
  // nothing about kinship.
  engine::RegisterEnum<CastType>({{"frontalBox", 0},
                                  {"frontalBox_Small", 1},
                                  {"frontalLine", 2},
                                  {"frontalLine_Medium", 3},
                                  {"frontalLine_Long", 4},
                                  {"groundBox", 5},
                                  {"groundBox_Large", 6},
                                  {"timedGroundBox", 7},
                                  {"frontalCone", 8},
                                  {"block", 9},
                                  {"parry", 10},
                                  {"ranged", 11},
                                  {"frontalBox_Spear", 12},
                                  {"frontalBox_Wide", 13},
                                  {"grab", 14}});
  // ActionSO is named as the base, so name, cooldownTime and the other shared fields are not
  // repeated. Keys such as givesIlvunerability match the member's spelling, and data must use that
  // same spelling. displacementStrength is the one amount here whose sign carries meaning, so do
  // not clamp it at zero.
  engine::RegisterType<AbilitySO, ActionSO>("AbilitySO")
      .Field("neutral", &AbilitySO::neutral)
      .Field("casterRecoverTime", &AbilitySO::casterRecoverTime)  // seconds >= 0
      .Field("AIComboTime", &AbilitySO::AIComboTime)              // seconds >= 0
      .Field("attackRange", &AbilitySO::attackRange)              // metres >= 0
      .Field("hits", &AbilitySO::hits)                            // count >= 0
      .Field("animStateName", &AbilitySO::animStateName)
      .Field("castType", &AbilitySO::castType)
      .Field("isDefault", &AbilitySO::isDefault)
      .Field("healthDmg", &AbilitySO::healthDmg)  // points >= 0
      .Field("shieldDmg", &AbilitySO::shieldDmg)  // points >= 0
      .Field("Stuns", &AbilitySO::Stuns)
      .Field("AirThrows", &AbilitySO::AirThrows)
      .Field("Sucks", &AbilitySO::Sucks)
      .Field("DoesExtraShieldDamage", &AbilitySO::DoesExtraShieldDamage)
      .Field("DoesExtraHealthDamage", &AbilitySO::DoesExtraHealthDamage)
      .Field("Knockbacks", &AbilitySO::Knockbacks)
      .Field("givesIlvunerability", &AbilitySO::givesIlvunerability)
      .Field("DoesHealthCorrosion", &AbilitySO::DoesHealthCorrosion)
      .Field("DoesShieldCorrosion", &AbilitySO::DoesShieldCorrosion)
      .Field("extraShieldDmg", &AbilitySO::extraShieldDmg)                 // points >= 0
      .Field("extraHealthDmg", &AbilitySO::extraHealthDmg)                 // points >= 0
      .Field("stunTime", &AbilitySO::stunTime)                             // seconds >= 0
      .Field("displacementStrength", &AbilitySO::displacementStrength)     // shove strength, negative pulls
      .Field("ilvunerabilityTime", &AbilitySO::ilvunerabilityTime)         // seconds of real time >= 0
      .Field("healthCorrosionDamage", &AbilitySO::healthCorrosionDamage)   // points >= 0, one per tick
      .Field("shieldCorrosionDamage", &AbilitySO::shieldCorrosionDamage);  // points >= 0, one per tick
}

void AbilityFunctional::Bind() {
  // Adds just the description to AbilitySO; Activate is not registered here as a method, so it is
  // reached from C++ or by a binding made elsewhere.
  engine::RegisterType<AbilityFunctional, AbilitySO>("AbilityFunctional")
      .Field("Description", &AbilityFunctional::Description);
}

void AugmentSO::Bind() {
  // As with CastType, these pairs are kept by hand and must stay equal to AugmentType.
  engine::RegisterEnum<AugmentType>({{"Magnetic", 0}, {"Radioactive", 1}, {"Electric", 2}, {"Pressure", 3}});
  engine::RegisterType<AugmentSO, engine::DataAsset>("AugmentSO")
      .Field("augmentType", &AugmentSO::augmentType)
      .Field("affectsDefault", &AugmentSO::affectsDefault)
      .Field("Description", &AugmentSO::Description);
}

void PassiveSO::Bind() {
  // These bonuses use the same units as the EntityDataSO values, points for health and shield and
  // metres per second for speed, so the two can be combined without conversion.
  engine::RegisterType<PassiveSO, engine::DataAsset>("PassiveSO")
      .Field("extraHp", &PassiveSO::extraHp)          // points >= 0
      .Field("extraShield", &PassiveSO::extraShield)  // points >= 0
      .Field("extraSpeed", &PassiveSO::extraSpeed)    // m/s >= 0
      .Field("Description", &PassiveSO::Description);
}

void EntityAbilityList::Bind() {
  // The equiped keys are spelled with one p, like their members; a key with the usual spelling
  // would name no field registered here.
  engine::RegisterType<EntityAbilityList, engine::DataAsset>("EntityAbilityList")
      .Field("AbilityList", &EntityAbilityList::AbilityList)
      .Field("augmentList", &EntityAbilityList::augmentList)
      .Field("passiveList", &EntityAbilityList::passiveList)
      .Field("abilitySlots", &EntityAbilityList::abilitySlots, {0, 64})  // ability slots
      .Field("equipedAbilities", &EntityAbilityList::equipedAbilities)
      .Field("equipedAbilitySlot", &EntityAbilityList::equipedAbilitySlot)
      .Field("equipedAugments", &EntityAbilityList::equipedAugments)
      .Field("equipedAugmentSlots", &EntityAbilityList::equipedAugmentSlots);
}

void EntityDataSO::Bind() {
  // These are an entity's maximum and speed settings; no field for current health or shield is
  // registered here.
  engine::RegisterType<EntityDataSO, engine::DataAsset>("EntityDataSO")
      .Field("maxEntityHealth", &EntityDataSO::maxEntityHealth)   // points >= 0
      .Field("maxEntityShield", &EntityDataSO::maxEntityShield)   // points >= 0
      .Field("entityMoveSpeed", &EntityDataSO::entityMoveSpeed);  // m/s >= 0
}

void EntityCombatBehaviours::Bind() {
  // attackTime and comboAmount are the two values whose noted range leaves out zero, so code that
  // sets them should keep at least a small interval and one blow. The other times may be zero.
  engine::RegisterType<EntityCombatBehaviours, engine::DataAsset>("EntityCombatBehaviours")
      .Field("attackTime", &EntityCombatBehaviours::attackTime)  // seconds > 0 between attacks
      .Field("dodges", &EntityCombatBehaviours::dodges)
      .Field("dodgeCooldown", &EntityCombatBehaviours::dodgeCooldown)      // seconds >= 0
      .Field("dodgeActiveTime", &EntityCombatBehaviours::dodgeActiveTime)  // seconds >= 0
      .Field("combos", &EntityCombatBehaviours::combos)
      .Field("comboAmount", &EntityCombatBehaviours::comboAmount)  // count >= 1
      .Field("comboIndex", &EntityCombatBehaviours::comboIndex)    // slot index >= 0
      .Field("comboTime", &EntityCombatBehaviours::comboTime)      // seconds >= 0 between combo blows
      .Field("blocks", &EntityCombatBehaviours::blocks)
      .Field("blockTime", &EntityCombatBehaviours::blockTime)  // seconds >= 0
      .Field("parries", &EntityCombatBehaviours::parries)
      .Field("parryTime", &EntityCombatBehaviours::parryTime)  // seconds >= 0
      .Field("grabs", &EntityCombatBehaviours::grabs)
      .Field("grabTime", &EntityCombatBehaviours::grabTime)  // seconds >= 0
      .Field("isRanged", &EntityCombatBehaviours::isRanged);
}

}  // namespace game
