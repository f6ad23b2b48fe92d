/*
 * Throws bodies that touch this object away from it along the ground plane. Solid contacts and
 * trigger contacts both end in Bounce, which sorts by tag: "Ranged" bodies go back in proportion
 * to their speed, "Enemy" and "Player" bodies have their own movement interrupted first, and other
 * tags are ignored. Direction and speed are read before StopBody, because the impulse is built
 * from them.
 */
#include "arena/SimpleBumper.h"

#include <algorithm>

#include "arena/SceneSound.h"
#include "arena/TrapChecks.h"
#include "core/EntityAirThrowability.h"
#include "core/EntityBase.h"
#include "core/EntityMovement.h"
#include "core/PhysicsBridge.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Field.h"

namespace game {

void SimpleBumper::Bind() {
  engine::RegisterType<SimpleBumper, engine::Component>("SimpleBumper")
      .Field("bounceForce", &SimpleBumper::bounceForce)  // impulse per unit of speed, > 0
      .Field("testfloat", &SimpleBumper::testfloat)      // extra multiplier for airborne fighters
      .Field("anim", &SimpleBumper::anim);
}

void SimpleBumper::Start() {
  if (!anim) anim = GetComponent<engine::Animator>();
  onBounce_ = GetComponent<engine::AudioSource>();
  if (bounceForce == 0.f)
    engine::Log("SimpleBumper '" + ObjectPath(*gameObject()) +
                "' has bounceForce 0; it stops what touches it but throws nothing back");
}

void SimpleBumper::BounceFeedback() {
  // While the "Bounce" state runs on layer 0, sound and trigger are skipped, but Bounce still
  // applies its force. Without an animator the sound plays on each bounce.
  if (anim && anim->IsInState("Bounce", 0)) return;
  // Without a sound manager the bumper's own source stands in.
  if (!PlaySceneSound("PlayOnBounce", transform()->position()) && onBounce_) onBounce_->Play();
  if (anim) anim->SetTrigger("Trigger");
}

void SimpleBumper::OnCollisionEnter(const engine::Collision& collision) { Bounce(collision.rigidbody); }

void SimpleBumper::OnTriggerEnter(engine::Collider* other) {
  engine::Rigidbody* body = other ? other->attachedRigidbody() : nullptr;
  if (body && body->gameObject()->CompareTag("Ranged")) Bounce(body);
}

void SimpleBumper::Bounce(engine::Rigidbody* body) {
  if (!body) return;
  engine::GameObject* go = body->gameObject();
  auto awayFromBumper = [&] {
    engine::Vector3 d = go->transform()->position() - transform()->position();
    // Dropping the height difference keeps the throw level, even when the body's origin lies well
    // above or below the bumper's.
    d.y = 0.f;
    return engine::math::Normalized(d);
  };
  if (go->CompareTag("Ranged")) {
    BounceFeedback();
    const engine::Vector3 d = awayFromBumper();
    const float m = glm::length(body->velocity());
    physics::StopBody(body);
    body->SetKinematic(false);
    // A faster projectile is thrown back harder: speed 4 with bounceForce 5 gives an impulse of
    // 20.
    body->AddForce(d * m * bounceForce, engine::ForceMode::Impulse);
    return;
  }
  if (!go->CompareTag("Enemy") && !go->CompareTag("Player")) return;
  BounceFeedback();
  if (auto* movement = go->GetComponent<EntityMovement>()) {
    movement->TimedInterrupt(0.2f);
    if (movement->entityBase) movement->entityBase->SetMovementAmount(0.f);
  }
  // The enemy's mover turns its agent back on when the interruption ends.
  if (auto* agent = go->GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
  const engine::Vector3 d = awayFromBumper();
  // The clamp gives a fighter standing still a push as if at speed 1, while one arriving at speed
  // 12 is treated as 3.
  const float m = std::clamp(glm::length(body->velocity()), 1.f, 3.f);
  physics::StopBody(body);
  body->SetKinematic(false);
  auto* air = go->GetComponent<EntityAirThrowability>();
  if (air && air->inAir) {
    air->LaunchMe(gameObject());
    // An airborne fighter gets this push and the ordinary one below: with m 2, bounceForce 5 and
    // testfloat 10 that is 100 + 10 = 110.
    body->AddForce(d * m * bounceForce * testfloat, engine::ForceMode::Impulse);
  }
  body->AddForce(d * m * bounceForce, engine::ForceMode::Impulse);
}

}  // namespace game
