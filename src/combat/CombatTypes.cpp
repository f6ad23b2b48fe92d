#include "combat/CombatTypes.h"

#include "combat/AnimatorCastColliderHelp.h"
#include "combat/CastCollider.h"
#include "combat/CastColliderWild.h"
#include "combat/EntityCasting.h"
#include "combat/FollowCaster.h"
#include "combat/GrabCastCollider.h"
#include "combat/HitEffect.h"
#include "combat/ParryCastCollider.h"
#include "combat/RangedCastCollider.h"
#include "combat/ScaleTelegraph.h"
#include "combat/ShieldCastCollider.h"
#include "combat/TelegraphChain.h"
#include "core/EntityMovement.h"
#include "core/EntityStats.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Field.h"
#include "services/ObjectPooler.h"

namespace game {

// Bases before the classes derived from them.
void RegisterCombatTypes() {
  EntityCasting::Bind();
  CastCollider::Bind();
  CastColliderWild::Bind();
  ShieldCastCollider::Bind();
  RangedCastCollider::Bind();
  ParryCastCollider::Bind();
  GrabCastCollider::Bind();
  HitEffect::Bind();
  AnimatorCastColliderHelp::Bind();
  ScaleTelegraph::Bind();
  TelegraphChain::Bind();
  FollowCaster::Bind();
}

}  // namespace game
