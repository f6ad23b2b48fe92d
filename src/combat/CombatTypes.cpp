#include "combat/CombatTypes.h"

#include "combat/AnimatorCastColliderHelp.h"
#include "combat/CastColliderWild.h"
#include "combat/EntityCasting.h"
#include "combat/FollowCaster.h"
#include "combat/HitEffect.h"
#include "combat/RangedCastCollider.h"
#include "combat/ScaleTelegraph.h"
#include "combat/ShieldCastCollider.h"
#include "combat/TelegraphChain.h"
// Registration copies components, so every referenced type must be complete here.
#include "core/EntityMovement.h"
#include "core/EntityStats.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerTargetManager.h"
#include "presentation/AnimatorVisualHelper.h"
#include "services/ObjectPooler.h"

namespace game {

void RegisterCombatTypes() {
  using engine::Component;
  using engine::RegisterType;
  using Help = AnimatorCastColliderHelp;
  RegisterType<EntityCasting, Component>("EntityCasting")
      .Method("DoRangedAttack_One", &EntityCasting::DoRangedAttack_One)
      .Method("DoRangedNumber", &EntityCasting::DoRangedNumber)
      .Method("FaceEnemy", &EntityCasting::FaceEnemy);
  RegisterType<CastCollider, Component>("CastCollider").Method("TurnOff", &CastCollider::TurnOff);
  RegisterType<CastColliderWild, CastCollider>("CastColliderWild");
  RegisterType<ShieldCastCollider, CastCollider>("ShieldCastCollider");
  RegisterType<RangedCastCollider, CastCollider>("RangedCastCollider");
  RegisterType<HitEffect, Component>("HitEffect");
  RegisterType<Help, Component>("AnimatorCastColliderHelp")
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
  RegisterType<ScaleTelegraph, Component>("ScaleTelegraph");
  RegisterType<TelegraphChain, Component>("TelegraphChain");
  RegisterType<FollowCaster, Component>("FollowCaster").Method<engine::Transform>("SetTrans", &FollowCaster::SetTrans);
}

}  // namespace game
