/*
 * Describes the combat model to the reflection system: enums first, then the data assets, then the
 * components that use them at run time. Each entry links a string name to a member pointer and a
 * base type, so assets and saved objects can be filled and methods called by name. The function
 * only records descriptions and changes no fighter. Names, enum numbers and field order are
 * therefore part of the data format, and editing them affects existing assets.
 */
#include "core/CombatCoreTypes.h"

// Registration copies components, so every referenced type must be complete here.
#include "ai/AIStats.h"
#include "combat/EntityCasting.h"
#include "combat/HitEffect.h"
#include "combat/ShieldCastCollider.h"
#include "core/AbilityData.h"
#include "core/AirTypes.h"
#include "core/EntityActionHolder.h"
#include "core/EntityActionManager.h"
#include "core/EntityAirThrowability.h"
#include "core/EntityAttackManager.h"
#include "core/EntityController.h"
#include "core/EntityMovement.h"
#include "core/EntityPassives.h"
#include "core/EntityStats.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Field.h"
#include "player/PlayerTargetManager.h"
#include "presentation/DetachableHandler.h"
#include "presentation/EntityEffects.h"
#include "services/ObjectPooler.h"

namespace game {

// Where a class derives from another one registered here, the base comes first, as with ActionSO,
// AbilitySO and AbilityFunctional. Keep that order when adding a type.
void RegisterCombatCoreTypes() {
  using engine::Component;
  using engine::DataAsset;
  using engine::GameObject;
  using engine::RegisterType;
  using AS = AbilitySO;

  // These pairs repeat the numbers of CastType by hand, and nothing here checks the two against
  // each other. A new cast type needs a line in both places with the same number: block is 9 in
  // the enum, so it must be 9 here, or the name would stand for another cast.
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
  // The numbers match the explicit values in AugmentSO::AugmentType, and Magnetic, at 0, is also
  // the field's default.
  engine::RegisterEnum<AugmentSO::AugmentType>({{"Magnetic", 0}, {"Radioactive", 1}, {"Electric", 2}, {"Pressure", 3}});
  // EntityActionHolder::Bind lists the same three pairs, so a change to the states has to be made
  // in both.
  engine::RegisterEnum<EntityActionHolder::AbilityState>({{"ready", 0}, {"active", 1}, {"cooldown", 2}});

  // Field order is the authored and saved order of each asset.
  RegisterType<ActionSO, DataAsset>("ActionSO")
      .Field("name", &ActionSO::name)
      .Field("cooldownTime", &ActionSO::cooldownTime)
      .Field("activeTime", &ActionSO::activeTime)
      .Field("isHoldAction", &ActionSO::isHoldAction);
  // The identity and timing fields are listed with ActionSO and not repeated here. Defaults matter
  // for assets that leave fields out: shieldDmg starts at 1 and healthDmg at 0, so IsDamaging is
  // true for an untouched ability. A harmless one must set shieldDmg to 0 explicitly. The extra
  // damage fields play no part in that test.
  RegisterType<AbilitySO, ActionSO>("AbilitySO")
      .Field("neutral", &AS::neutral)
      .Field("casterRecoverTime", &AS::casterRecoverTime)
      .Field("AIComboTime", &AS::AIComboTime)
      .Field("attackRange", &AS::attackRange)
      .Field("hits", &AS::hits)
      .Field("animStateName", &AS::animStateName)
      .Field("castType", &AS::castType)
      .Field("isDefault", &AS::isDefault)
      .Field("healthDmg", &AS::healthDmg)
      .Field("shieldDmg", &AS::shieldDmg)
      .Field("Stuns", &AS::Stuns)
      .Field("AirThrows", &AS::AirThrows)
      .Field("Sucks", &AS::Sucks)
      .Field("DoesExtraShieldDamage", &AS::DoesExtraShieldDamage)
      .Field("DoesExtraHealthDamage", &AS::DoesExtraHealthDamage)
      .Field("Knockbacks", &AS::Knockbacks)
      .Field("givesIlvunerability", &AS::givesIlvunerability)
      .Field("DoesHealthCorrosion", &AS::DoesHealthCorrosion)
      .Field("DoesShieldCorrosion", &AS::DoesShieldCorrosion)
      .Field("extraShieldDmg", &AS::extraShieldDmg)
      .Field("extraHealthDmg", &AS::extraHealthDmg)
      .Field("stunTime", &AS::stunTime)
      .Field("displacementStrength", &AS::displacementStrength)
      .Field("ilvunerabilityTime", &AS::ilvunerabilityTime)
      .Field("healthCorrosionDamage", &AS::healthCorrosionDamage)
      .Field("shieldCorrosionDamage", &AS::shieldCorrosionDamage);
  // Adds just the description text; what sets this class apart is its Activate override, which
  // needs no entry.
  RegisterType<AbilityFunctional, AbilitySO>("AbilityFunctional").Field("Description", &AbilityFunctional::Description);
  RegisterType<AugmentSO, DataAsset>("AugmentSO")
      .Field("augmentType", &AugmentSO::augmentType)
      .Field("affectsDefault", &AugmentSO::affectsDefault)
      .Field("Description", &AugmentSO::Description);
  // The bonuses are whole numbers that default to 0, so a passive changes only the stats it names.
  RegisterType<PassiveSO, DataAsset>("PassiveSO")
      .Field("extraHp", &PassiveSO::extraHp)
      .Field("extraShield", &PassiveSO::extraShield)
      .Field("extraSpeed", &PassiveSO::extraSpeed)
      .Field("Description", &PassiveSO::Description);
  // The lists are parallel: slot 2 takes AbilityList[2] and augmentList[2], so an entry removed
  // from one list alone shifts the pairing of all later slots. The equipped lists likewise sit
  // beside the collected items. The pair {0, 64} is the range given for the slot count, whose
  // default is 5.
  RegisterType<EntityAbilityList, DataAsset>("EntityAbilityList")
      .Field("AbilityList", &EntityAbilityList::AbilityList)
      .Field("augmentList", &EntityAbilityList::augmentList)
      .Field("passiveList", &EntityAbilityList::passiveList)
      .Field("abilitySlots", &EntityAbilityList::abilitySlots, {0, 64})  // ability slots
      .Field("equipedAbilities", &EntityAbilityList::equipedAbilities)
      .Field("equipedAbilitySlot", &EntityAbilityList::equipedAbilitySlot)
      .Field("equipedAugments", &EntityAbilityList::equipedAugments)
      .Field("equipedAugmentSlots", &EntityAbilityList::equipedAugmentSlots);
  // Health and shield are integers with a default of 10, while speed is a float with a default of
  // 3.
  RegisterType<EntityDataSO, DataAsset>("EntityDataSO")
      .Field("maxEntityHealth", &EntityDataSO::maxEntityHealth)
      .Field("maxEntityShield", &EntityDataSO::maxEntityShield)
      .Field("entityMoveSpeed", &EntityDataSO::entityMoveSpeed);
  using ECB = EntityCombatBehaviours;
  // Most switches sit next to the values that tune them, such as dodges with its cooldown and
  // active time. Every switch defaults to false, so an asset has to turn a behaviour on as well as
  // give it times.
  RegisterType<ECB, DataAsset>("EntityCombatBehaviours")
      .Field("attackTime", &ECB::attackTime)
      .Field("dodges", &ECB::dodges)
      .Field("dodgeCooldown", &ECB::dodgeCooldown)
      .Field("dodgeActiveTime", &ECB::dodgeActiveTime)
      .Field("combos", &ECB::combos)
      .Field("comboAmount", &ECB::comboAmount)
      .Field("comboIndex", &ECB::comboIndex)
      .Field("comboTime", &ECB::comboTime)
      .Field("blocks", &ECB::blocks)
      .Field("blockTime", &ECB::blockTime)
      .Field("parries", &ECB::parries)
      .Field("parryTime", &ECB::parryTime)
      .Field("grabs", &ECB::grabs)
      .Field("grabTime", &ECB::grabTime)
      .Field("isRanged", &ECB::isRanged);

  using ES = EntityStats;
  // References, authored values and live state such as isStunned or isGrabbed are registered
  // alike. DoAirLaunch names GameObject as its template argument because it takes an object.
  // DealShieldDamage and DoDisplacementEffect, which AirCollisionDetector calls directly, get no
  // name in this list.
  RegisterType<EntityStats, Component>("EntityStats")
      .Field("entityData", &ES::entityData)
      .Field("health", &ES::health)
      .Field("shield", &ES::shield)
      .Field("entityMovement", &ES::entityMovement)
      .Field("entityAirThrowability", &ES::entityAirThrowability)
      .Field("actionManager", &ES::actionManager)
      .Field("modHealth", &ES::modHealth)
      .Field("modShield", &ES::modShield)
      .Field("isAlive", &ES::isAlive)
      .Field("isStunned", &ES::isStunned)
      .Field("isImmune", &ES::isImmune)
      .Field("detachableHandler", &ES::detachableHandler)
      .Field("hitterDir", &ES::hitterDir)
      .Field("ef", &ES::ef)
      .Field("isInterruptable", &ES::isInterruptable)
      .Field("isGrabbable", &ES::isGrabbable)
      .Field("isBlocking", &ES::isBlocking)
      .Field("scc", &ES::scc)
      .Field("isGrabbing", &ES::isGrabbing)
      .Field("isGrabbed", &ES::isGrabbed)
      .Method("Normalize", &ES::Normalize)
      .Method("DeathCheck", &ES::DeathCheck)
      .Method("DoImmunity", &ES::DoImmunity)
      .Method("DoHealthCorrosion", &ES::DoHealthCorrosion)
      .Method("DoShieldCorrosion", &ES::DoShieldCorrosion)
      .Method("DoStunEffect", &ES::DoStunEffect)
      .Method<GameObject>("DoAirLaunch", &ES::DoAirLaunch);
  using EAH = EntityActionHolder;
  // cooldownTime and activeTime are the holder's running countdowns, not the tuning values of the
  // same name on the ability. Together with state and actionHeld they describe a slot in mid-use.
  // An isHoldAction set in data is replaced in Start when the slot has an ability.
  RegisterType<EntityActionHolder, Component>("EntityActionHolder")
      .Field("ability", &EAH::ability)
      .Field("isDefaultAction", &EAH::isDefaultAction)
      .Field("cooldownTime", &EAH::cooldownTime)
      .Field("activeTime", &EAH::activeTime)
      .Field("isHoldAction", &EAH::isHoldAction)
      .Field("actionHeld", &EAH::actionHeld)
      .Field("augment", &EAH::augment)
      .Field("state", &EAH::state)
      .Method<GameObject>("DoNormalAction", &EAH::DoNormalAction)
      .Method<GameObject>("DoHoldAction", &EAH::DoHoldAction)
      .Method<GameObject>("UnHoldAction", &EAH::UnHoldAction);
  // The second method takes an ActionSO, the base type, so it is not limited to abilities derived
  // from AbilitySO.
  RegisterType<EntityActionManager, Component>("EntityActionManager")
      .Field("actionHolders", &EntityActionManager::actionHolders)
      .Field("entityStats", &EntityActionManager::entityStats)
      .Field("canAttack", &EntityActionManager::canAttack)
      .Method("ChooseAction", &EntityActionManager::ChooseAction)
      .Method<ActionSO>("ChooseActionWithAction", &EntityActionManager::ChooseActionWithAction);
  // slotsToGenerate has the same {0, 64} range as abilitySlots in EntityAbilityList; change both
  // limits together.
  RegisterType<EntityAttackManager, Component>("EntityAttackManager")
      .Field("slotsToGenerate", &EntityAttackManager::slotsToGenerate, {0, 64})  // ability slots
      .Field("entityAbilityList", &EntityAttackManager::entityAbilityList)
      .Field("entityCombatBehaviours", &EntityAttackManager::entityCombatBehaviours)
      .Field("actionManager", &EntityAttackManager::actionManager);
  // Two references and no methods, so data can wire this component but gets no call by name here.
  RegisterType<EntityPassives, Component>("EntityPassives")
      .Field("entityStats", &EntityPassives::entityStats)
      .Field("entityMovement", &EntityPassives::entityMovement);
  using EAT = EntityAirThrowability;
  // Tuning such as maxHeight and ascentSpeed is mixed with flight state such as currentHeight and
  // keepInAirTimer. AirCollisionDetector reads inAir and myThrower from here to decide whether a
  // contact counts and whom to spare.
  RegisterType<EntityAirThrowability, Component>("EntityAirThrowability")
      .Field("heightController", &EAT::heightController)
      .Field("maxHeight", &EAT::maxHeight)
      .Field("currentHeight", &EAT::currentHeight)
      .Field("ascentSpeed", &EAT::ascentSpeed)
      .Field("descentSpeed", &EAT::descentSpeed)
      .Field("descentHitAmount", &EAT::descentHitAmount)
      .Field("launch", &EAT::launch)
      .Field("inAir", &EAT::inAir)
      .Field("decayStrength", &EAT::decayStrength)
      .Field("entityMovement", &EAT::entityMovement)
      .Field("verticalTweek", &EAT::verticalTweek)
      .Field("initialPos", &EAT::initialPos)
      .Field("decayCount", &EAT::decayCount)
      .Field("immunityTime", &EAT::immunityTime)
      .Field("entityStats", &EAT::entityStats)
      .Field("keepInAir", &EAT::keepInAir)
      .Field("keepInAirTime", &EAT::keepInAirTime)
      .Field("keepInAirTimer", &EAT::keepInAirTimer)
      .Field("myThrower", &EAT::myThrower)
      .Method("KeepInAir", &EAT::KeepInAir)
      .Method<GameObject>("LaunchMe", &EAT::LaunchMe);
  // Follows the stats and air-throw types because the detector registered inside points to both.
  RegisterAirTypes();
  // Exposes the controller's player flag and its links to other parts, with no methods.
  RegisterType<EntityController, Component>("EntityController")
      .Field("isPlayer", &EntityController::isPlayer)
      .Field("playerEnemyDetector", &EntityController::playerEnemyDetector)
      .Field("hf", &EntityController::hf)
      .Field("aistats", &EntityController::aistats)
      .Field("targetManager", &EntityController::targetManager);
}

}  // namespace game
