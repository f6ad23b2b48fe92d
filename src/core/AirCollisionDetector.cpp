/*
 * Turns a trigger contact into a launch, shield damage and a knockback on the touched fighter
 * while the owner is in the air. Start finds the owner's air state among the parents.
 * OnTriggerEnter then filters by tag, air state and thrower before it looks up the victim's stats.
 */
#include "core/AirCollisionDetector.h"

#include "core/PhysicsBridge.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Field.h"

namespace game {

void AirCollisionDetector::Start() {
  if (!eat) eat = GetComponentInParent<EntityAirThrowability>();
}

void AirCollisionDetector::OnTriggerEnter(engine::Collider* other) {
  engine::GameObject* go = physics::ContactObject(other);
  if (!go || !(go->CompareTag("Player") || go->CompareTag("Enemy"))) return;
  if (!eat || !eat->inAir) return;
  if (eat->myThrower && go == eat->myThrower.get()) return;
  auto* victim = go->GetComponent<EntityStats>();
  if (!victim) return;
  // Resolved at the first contact that gets this far, then kept.
  if (!es) es = GetComponentInParent<EntityStats>();
  // The fighter's own body touching its own detector is no collision.
  if (victim == es.get()) return;
  victim->DoAirLaunch(eat->myThrower);
  victim->DealShieldDamage();
  if (OnHit) OnHit->Raise(go);
  engine::Vector3 d = go->transform()->position() - transform()->position();
  // Height is dropped so the direction passed on is horizontal.
  d.y = 0.f;
  const auto* body = es ? es->GetComponent<engine::Rigidbody>() : nullptr;
  victim->DoDisplacementEffect(0.5f, d, engine::math::Magnitude(physics::Velocity(body)));
}

void AirCollisionDetector::Bind() {
  engine::RegisterType<AirCollisionDetector, engine::Component>("AirCollisionDetector")
      .Field("eat", &AirCollisionDetector::eat)
      .Field("es", &AirCollisionDetector::es)
      .Field("OnHit", &AirCollisionDetector::OnHit);
}

}  // namespace game
