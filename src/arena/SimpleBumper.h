// A bouncy obstacle: throws projectiles and fighters that touch it back with an
// impulse, interrupting a fighter's movement for a moment.
#pragma once

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"

namespace game {

class SimpleBumper : public engine::Component {
 public:
  static void Bind();

  float bounceForce = 5.0f;
  /// Extra multiplier for fighters that are airborne.
  float testfloat = 10.0f;
  engine::Ptr<engine::Animator> anim;

  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  /// Projectiles are trigger volumes, so they reach the bumper as trigger contacts.
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  void Bounce(engine::Rigidbody* body);
  void BounceFeedback();
  engine::Ptr<engine::AudioSource> onBounce_;
};

}  // namespace game
