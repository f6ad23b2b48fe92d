/*
 * Describes the combat components to the reflection system: each type gets a string name, a base
 * type and the fields and methods reachable by name. Most lists are written out inside one
 * function, while HitEffect supplies its own through Bind. The strings are the contract with
 * whatever looks members up by name, so a C++ member can be renamed freely as long as its string
 * stays the same.
 */
#include "combat/CombatTypes.h"

#include "combat/AnimatorCastColliderHelp.h"
#include "combat/CastColliderWild.h"
#include "combat/EntityCasting.h"
#include "combat/FollowCaster.h"
#include "combat/HitEffect.h"
#include "combat/GrabCastCollider.h"
#include "combat/ParryCastCollider.h"
#include "combat/RangedCastCollider.h"
#include "combat/ScaleTelegraph.h"
#include "combat/ShieldCastCollider.h"
#include "combat/TelegraphChain.h"
// Registration copies components, so every referenced type must be complete here.
#include "core/EntityMovement.h"
#include "core/EntityStats.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Field.h"
#include "player/PlayerTargetManager.h"
#include "presentation/AnimatorVisualHelper.h"
#include "services/ObjectPooler.h"

namespace game {

// CastCollider is registered ahead of the volumes that name it as their base; keep that order when
// adding a type.
void RegisterCombatTypes() {
  using engine::Component;
  using engine::RegisterType;
  using Help = AnimatorCastColliderHelp;
  using EC = EntityCasting;
  using CC = CastCollider;
  // Names and numbers mirror CombatStates by hand, so a new state needs an entry here as well.
  // EntityCasting exposes a field of this enum just below.
  engine::RegisterEnum<EC::CombatStates>({{"Idle", 0}, {"Attacking", 1}, {"Parrying", 2}});
  // Only the throwing methods and FaceEnemy are callable by name. Cast and AssignMyAbility are
  // left out and are reached from C++. The second base class, FighterCaster, is not named in the
  // registration.
  RegisterType<EC, Component>("EntityCasting")
      .Field("entityCaster", &EC::entityCaster)
      .Field("myEntityMovement", &EC::myEntityMovement)
      .Field("objectPooler", &EC::objectPooler)
      .Field("rangedCollID", &EC::rangedCollID)
      .Field("spawnedOrbPrefab", &EC::spawnedOrbPrefab)
      .Field("orbSpawnPoses", &EC::orbSpawnPoses)
      .Field("orbThrowForce", &EC::orbThrowForce)
      .Field("castColliders", &EC::castColliders)
      .Field("myAbilitySO", &EC::myAbilitySO)
      .Field("myAugment", &EC::myAugment)
      .Field("playerEM", &EC::playerEM)
      .Field("animatorCastColliderHelp", &EC::animatorCastColliderHelp)
      .Field("entityStats", &EC::entityStats)
      .Field("onCast", &EC::onCast)
      .Field("lineCastAbility", &EC::lineCastAbility)
      .Field("m_castType", &EC::m_castType)
      .Field("combatState", &EC::combatState)
      .Method("DoRangedAttack_One", &EC::DoRangedAttack_One)
      .Method("DoRangedNumber", &EC::DoRangedNumber)
      .Method("FaceEnemy", &EC::FaceEnemy);
  // The derived volumes below name this type as their base and do not list its fields again, so a
  // field shared by all volumes belongs here. CastCollider::Bind holds the same list and has to
  // stay in step.
  RegisterType<CC, Component>("CastCollider")
      .Field("myCollider", &CC::myCollider)
      .Field("myCaster", &CC::myCaster)
      .Field("myAbility", &CC::myAbility)
      .Field("myAugment", &CC::myAugment)
      .Field("objectPooler", &CC::objectPooler)
      .Field("OnHit", &CC::OnHit)
      .Field("prevTarget", &CC::prevTarget)
      .Field("points", &CC::points)
      .Method("TurnOff", &CC::TurnOff);
  // breakTimeStamp is running state: each accepted entry overwrites it with the current time, so a
  // value set beforehand matters only until the first contact.
  RegisterType<CastColliderWild, CC>("CastColliderWild")
      .Field("breakTime", &CastColliderWild::breakTime)
      .Field("breakTimeStamp", &CastColliderWild::breakTimeStamp);
  using SCC = ShieldCastCollider;
  // OnCast is registered with an explicit argument type because it receives an object.
  // EntityCasting raises its onCast event with a GameObject, which fits this signature.
  RegisterType<ShieldCastCollider, CC>("ShieldCastCollider")
      .Field("es", &SCC::es)
      .Field("initialShield", &SCC::initialShield)
      .Field("On", &SCC::On)
      .Field("shieldAnim", &SCC::shieldAnim)
      .Field("rechargetimer", &SCC::rechargetimer)
      .Field("hits", &SCC::hits)
      .Field("maxHits", &SCC::maxHits)
      .Field("shieldHitIndicators", &SCC::shieldHitIndicators)
      .Method("TurnOnShield", &SCC::TurnOnShield)
      .Method("TurnOffShield", &SCC::TurnOffShield)
      .Method("Recharge", &SCC::Recharge)
      .Method<engine::GameObject>("OnCast", &SCC::OnCast);
  // `rb` may be left empty as far as deflection goes, since CastCollider::Main then looks the body
  // up on the object. DoFx is called from there directly as well as by name.
  RegisterType<RangedCastCollider, CC>("RangedCastCollider")
      .Field("myHits", &RangedCastCollider::myHits)
      .Field("myPoolID", &RangedCastCollider::myPoolID)
      .Field("rb", &RangedCastCollider::rb)
      .Field("fx", &RangedCastCollider::fx)
      .Method("CheckHits", &RangedCastCollider::CheckHits)
      .Method("DoFx", &RangedCastCollider::DoFx);
  RegisterType<ParryCastCollider, CC>("ParryCastCollider")
      .Field("parried", &ParryCastCollider::parried)
      .Field("immunityTimer", &ParryCastCollider::immunityTimer);
  // Adds no members of its own, but still needs an entry to be known by name as a kind of
  // CastCollider.
  RegisterType<GrabCastCollider, CC>("GrabCastCollider");
  // The member list of this type lives in its own Bind, so changes to it are made there.
  HitEffect::Bind();
  // Every method listed takes at most one argument, an int or a float, so a clip event can supply
  // it. Slot numbers follow EntityCasting::SlotFor, as castColliderList has the same order: 4 is
  // the frontal cone, 6 the timed ground box. Renumbering the slots would therefore silently
  // redirect existing clips. The private helpers SlotObject, Inject and SetCombatState stay
  // unregistered.
  RegisterType<Help, Component>("AnimatorCastColliderHelp")
      .Field("timedGroundBoxCollider", &Help::timedGroundBoxCollider)
      .Field("castColliderList", &Help::castColliderList)
      .Field("AOEPos", &Help::AOEPos)
      .Field("AOEgoID", &Help::AOEgoID)
      .Field("TGList", &Help::TGList)
      .Field("entityStats", &Help::entityStats)
      .Field("cheekyAerial", &Help::cheekyAerial)
      .Field("theCheekiest", &Help::theCheekiest)
      .Field("cheekyShield", &Help::cheekyShield)
      .Field("kick1Ability", &Help::kick1Ability)
      .Field("kickLaunchAbility", &Help::kickLaunchAbility)
      .Field("avh", &Help::avh)
      .Field("eC", &Help::eC)
      .Field("isPlayer", &Help::isPlayer)
      .Field("is2h", &Help::is2h)
      .Method("OpenCollidermitIndex", &Help::OpenCollidermitIndex)
      .Method("CloseCollidermitIndex", &Help::CloseCollidermitIndex)
      .Method("OpenTGmitIndex", &Help::OpenTGmitIndex)
      .Method("CloseTGmitIndex", &Help::CloseTGmitIndex)
      .Method("DoAOETG", &Help::DoAOETG)
      .Method("TimedAoeBoxCollider", &Help::TimedAoeBoxCollider)
      .Method("OpenTimedAoeBoxCollider", &Help::OpenTimedAoeBoxCollider)
      .Method("CloseTimedAoeBoxCollider", &Help::CloseTimedAoeBoxCollider)
      .Method("IlvunerabilityEffect", &Help::IlvunerabilityEffect)
      .Method("CloseAll", &Help::CloseAll)
      .Method("CheekyAerial", &Help::CheekyAerial)
      .Method("InjectKick1", &Help::InjectKick1)
      .Method("InjectKick2", &Help::InjectKick2)
      .Method("ParryAerial", &Help::ParryAerial)
      .Method("Ranged_One", &Help::Ranged_One)
      .Method("Ranged_Number", &Help::Ranged_Number);
  RegisterType<ScaleTelegraph, Component>("ScaleTelegraph").Field("scaleSpeed", &ScaleTelegraph::scaleSpeed);
  // Data only: with no method listed, nothing on this type can be called by name.
  RegisterType<TelegraphChain, Component>("TelegraphChain")
      .Field("chainTime", &TelegraphChain::chainTime)
      .Field("telegraphsToActivate", &TelegraphChain::telegraphsToActivate);
  // The target can be set as a field or handed over through SetTrans, whose argument type is
  // spelled out as a Transform.
  RegisterType<FollowCaster, Component>("FollowCaster")
      .Field("transToFollow", &FollowCaster::transToFollow)
      .Method<engine::Transform>("SetTrans", &FollowCaster::SetTrans);
}

}  // namespace game
