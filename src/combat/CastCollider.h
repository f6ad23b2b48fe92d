// A hit volume: armed with an ability by a cast, opened and closed by the
// attack's animation events, and resolving every contact with one hit rule.
#pragma once

#include "core/AbilityData.h"
#include "core/GameEvent.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace engine {
class Collider;
}

namespace game {

class EntityCasting;
class EntityStats;
class ObjectPooler;

class CastCollider : public engine::Component {
 public:
  static void Bind();

  engine::Ptr<engine::Collider> myCollider;
  engine::Ptr<EntityCasting> myCaster;
  /// The shared asset; hits apply a per-hit copy and never change it.
  AbilitySO* myAbility = nullptr;
  AugmentSO* myAugment = nullptr;
  engine::Ptr<ObjectPooler> objectPooler;
  /// Raised with the struck fighter after a damaging hit.
  GameObjectEvent* OnHit = nullptr;
  /// The last object accepted; a new window (re-enable) forgets it.
  engine::Ptr<engine::GameObject> prevTarget;
  int points = 0;

  void Start() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider* other) override;

  /// Arms the volume; does not open it.
  virtual void AssignAbility(float activationTime, EntityCasting* myCaster_, AbilitySO* ability, AugmentSO* augment,
                             int hits);
  void TurnOff();
  virtual void DoOnTriggerEnter(engine::Collider* /*other*/) {}
  /// True: ignore the contact.
  virtual bool SafetyCheck(engine::Collider* other);
  /// The hit rule.
  virtual void Main(engine::Collider* other);
  virtual void DoOnTriggerDone() {}
  virtual void DoOnMain(EntityStats* /*es*/) {}

  /// The hit's effects on the struck fighter, in the rule's order: knock-back along
  /// `knockbackDir`, damage, air launch, extra damage, corrosion, pull, the caster's
  /// immunity, stun.
  void ApplyHitEffects(const AbilitySO& copy, EntityStats* es, engine::GameObject* caster, engine::Vector3 knockbackDir,
                       engine::Vector3 toTarget);

  /// Changes a per-hit copy by the augment; a default ability only when the augment says so.
  static void ApplyAugment(AbilitySO& copy, const AugmentSO* augment);
};

}  // namespace game
