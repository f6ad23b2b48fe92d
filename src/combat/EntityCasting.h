// Turns an activated ability into an attack: stops the fighter, plays the
// ability's animation and arms the hit volume of its cast type. The clip's
// events open and close that volume; ranged casts spawn projectiles instead.
#pragma once

#include <vector>

#include "core/AbilityData.h"
#include "core/FighterHooks.h"
#include "core/GameEvent.h"
#include "core/VariableAssets.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class EntityMovement;
class ObjectPooler;
class CastCollider;
class PlayerTargetManager;
class AnimatorCastColliderHelp;
class EntityStats;

class EntityCasting : public engine::Component, public FighterCaster {
 public:
  static void Bind();

  using CastType = game::CastType;
  enum class CombatStates { Idle = 0, Attacking = 1, Parrying = 2 };

  /// Every fighter has this many hit volume slots, in a fixed order.
  static constexpr int kSlotCount = 14;
  /// The slot a cast type arms, or -1 (ranged casts arm nothing).
  static int SlotFor(CastType castType);

  engine::Ptr<engine::GameObject> entityCaster;
  engine::Ptr<EntityMovement> myEntityMovement;
  engine::Ptr<ObjectPooler> objectPooler;
  GameObjectSO* rangedCollID = nullptr;
  engine::Ptr<engine::GameObject> spawnedOrbPrefab;
  /// Each point's forward axis is its throw direction.
  std::vector<engine::Ptr<engine::Transform>> orbSpawnPoses;
  float orbThrowForce = 0.f;
  std::vector<engine::Ptr<CastCollider>> castColliders;
  AbilitySO* myAbilitySO = nullptr;
  AugmentSO* myAugment = nullptr;
  engine::Ptr<PlayerTargetManager> playerEM;
  engine::Ptr<AnimatorCastColliderHelp> animatorCastColliderHelp;
  engine::Ptr<EntityStats> entityStats;
  GameObjectEvent* onCast = nullptr;
  /// Cast instead when a fighter holding another throws it.
  AbilitySO* lineCastAbility = nullptr;
  CastType m_castType = CastType::frontalBox;
  CombatStates combatState = CombatStates::Idle;

  void Start() override;

  void Cast(CastType castType, AbilitySO* ability, AugmentSO* augment) override;
  void AssignMyAbility(AbilitySO* ability, AugmentSO* augment);
  void DoRangedAttack_One();
  void DoRangedNumber(int number);
  void FaceEnemy();

 private:
  void SpawnOrb(size_t spawnPoint);
  CastCollider* Slot(int index) const;
  EntityMovement* Movement();
};

}  // namespace game
