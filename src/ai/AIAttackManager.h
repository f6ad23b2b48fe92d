// An enemy's decision loop: every frame it measures the distance to the player,
// keeps its reaction timers, reacts at close range (grab, block, parry, dodge)
// and attacks in its mode (ranged, combo or basic). It acts only through the
// enemy's slots, so every decision meets the same cooldowns and gates as the
// player's input.
#pragma once

#include <vector>

#include "ai/AIBasicMovement.h"
#include "combat/EntityCasting.h"
#include "combat/ShieldCastCollider.h"
#include "core/AbilityData.h"
#include "core/EntityActionManager.h"
#include "core/EntityAttackManager.h"
#include "core/EntityStats.h"
#include "platform/core/Component.h"

namespace game {

class AIAttackManager : public engine::Component {
 public:
  static void Bind();

  AbilityFunctional* mainAbility = nullptr;
  AbilityFunctional* dodgeAbility = nullptr;
  AbilityFunctional* blockAbility = nullptr;
  AbilityFunctional* parryAbility = nullptr;
  AbilityFunctional* grabAbility = nullptr;
  /// Entry i is slot i's ability.
  std::vector<AbilityFunctional*> abilities;
  engine::Ptr<EntityActionManager> actionManager;
  EntityCombatBehaviours* ecb = nullptr;
  bool onlyRanged = false;
  bool dodges = false;
  bool combos = false;
  int comboAmount = 3;
  engine::Ptr<AIBasicMovement> enemyMovement;
  float attackTime = 1.0f;
  float attackTimer = 0.f;
  /// Movement pause before each combo attack.
  float defaultAttackPauseTime = 1.0f;
  float rangeToTarget = 0.f;
  AbilityFunctional* pickedAbility = nullptr;
  engine::Ptr<EntityStats> entityStats;
  engine::Ptr<EntityAttackManager> eactionManager;
  engine::Ptr<EntityCasting> targetEc;
  engine::Ptr<EntityStats> targetEs;
  /// Scaled game time of the last ability switch in basic mode.
  float timestamp = 0.f;
  float dodgeTimer = 0.f;
  float dodgeTime = 0.888f;
  float dodgeActiveTime = 0.f;
  bool dodged = false;
  bool blocks = false;
  bool isblocking = false;
  bool parries = false;
  bool isparrying = false;
  bool grabs = false;
  bool isgrabbing = false;
  bool grabHit = false;
  float grabTimer = 0.f;
  float parryTimer = 0.f;
  float blockTimer = 0.f;
  float comboTimer = 0.f;
  engine::Ptr<ShieldCastCollider> scc;
  float comboTime = 0.333f;
  int comboIndex = 0;
  /// An attack asked for while busy, repeated once the enemy is free.
  bool attackbuffer = false;

  /// Closer than this the enemy reacts to the target (grab, block, parry, dodge).
  static constexpr float kCloseRange = 1.5f;
  /// Basic mode switches its ability at most this often, in seconds.
  static constexpr float kSwitchInterval = 0.4f;

  void Start() override;
  void Update() override { DoOnUpdate(); }
  virtual void DoOnUpdate();

  void EntityCombatBehaviourDataAssignment();
  void InjectMovement(AIBasicMovement* m);
  void ChooseAttack();
  void DoAttack();
  void AttackLoop();
  void AttemptDodge();
  void AttemptParry();
  void SafetyChecks();

 private:
  void Use(AbilityFunctional* ability);
  void FaceTarget();
  bool TargetAttacking() const;
  bool InAir() const;
  /// Airborne, being launched or stunned.
  bool Incapacitated() const;
  void CloseRange();
  void ComboLoop();
  void ComboStep();
  void BasicMode();
  void StartGrab();
};

}  // namespace game
