// A projectile: a pooled object with its own body and hit volume. It hurts what
// it touches through the base hit rule, spends one unit of its budget per
// counted contact and goes back to the pool when the budget runs out or it
// flies too far from its caster.
#pragma once

#include "combat/CastCollider.h"
#include "core/VariableAssets.h"
#include "platform/core/Routine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

namespace game {

class RangedCastCollider : public CastCollider {
 public:
  static void Bind();

  /// Contacts left before the projectile goes back to the pool.
  int myHits = 0;
  GameObjectSO* myPoolID = nullptr;
  engine::Ptr<engine::Rigidbody> rb;
  /// The burst played on contacts.
  engine::Ptr<engine::ParticleSystem> fx;

  /// Farther than this from its caster the projectile is recalled.
  static constexpr float kMaxRange = 18.f;

  /// Arming activates the projectile and gives it its hit budget.
  void AssignAbility(float activationTime, EntityCasting* myCaster_, AbilitySO* ability, AugmentSO* augment,
                     int hits) override;
  void Update() override;
  void OnDisable() override;
  void DoOnTriggerEnter(engine::Collider* other) override;
  void Main(engine::Collider* other) override { CastCollider::Main(other); }
  void DoOnTriggerDone() override;

  void CheckHits();
  /// The burst and sound of a contact.
  void DoFx();
  engine::Routine DelayedSpawnSound();

 private:
  void ReturnToPool();
};

}  // namespace game
