/*
 * Runs an enemy's side of a fight as a chain of timers and flags stepped once per frame.
 * DoOnUpdate refreshes the target links, ages the dodge, block, grab and parry state, lets
 * CloseRange react, and then runs a single attack mode. The order matters: a block or grab begun
 * by the reaction is seen by the mode code in the same frame and holds its attack back. Attacks
 * travel through pickedAbility to DoAttack and on to the action manager, while reactions hand
 * their own ability straight to it. Start has to fill the ability list and tuning values first,
 * and the mover arrives separately through InjectMovement.
 */
#include "ai/AIAttackManager.h"

#include "ai/AIBasicMovement.h"
#include "combat/EntityCasting.h"
#include "combat/ShieldCastCollider.h"
#include "core/AnimatorBools.h"
#include "core/EntityActionHolder.h"
#include "core/EntityActionManager.h"
#include "core/EntityAirThrowability.h"
#include "core/EntityAttackManager.h"
#include "core/EntityStats.h"
#include "core/FighterHooks.h"
#include "core/GameStateManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"

namespace game {

using MovementState = EntityMovement::MovementState;

void AIAttackManager::InjectMovement(AIBasicMovement* m) { enemyMovement = m; }

void AIAttackManager::Start() {
  actionManager = GetComponent<EntityActionManager>();
  entityStats = GetComponent<EntityStats>();
  eactionManager = GetComponent<EntityAttackManager>();
  if (entityStats) scc = entityStats->scc;
  EntityCombatBehaviourDataAssignment();
  if (eactionManager && eactionManager->entityAbilityList) abilities = eactionManager->entityAbilityList->AbilityList;
  mainAbility = abilities.empty() ? nullptr : abilities.front();
  // These lookups read the loadout list before the slots are laid over it. If two abilities share
  // a name, the later one wins.
  for (AbilityFunctional* ability : abilities) {
    if (!ability) continue;
    if (ability->name == "Dodge") dodgeAbility = ability;
    if (ability->name == "Parry") parryAbility = ability;
    if (ability->name == "Block") blockAbility = ability;
    if (ability->name == "Grab") grabAbility = ability;
  }
  // A private copy kept in step with the slots; the shared loadout asset is never written.
  if (actionManager) {
    // With 4 listed abilities and 6 slots the list grows to 6, the new entries null until their
    // slots fill them. A null slot leaves the entry as it was.
    if (abilities.size() < actionManager->actionHolders.size()) abilities.resize(actionManager->actionHolders.size());
    for (size_t i = 0; i < actionManager->actionHolders.size(); ++i)
      if (EntityActionHolder* slot = actionManager->actionHolders[i]) abilities[i] = slot->ability;
  }
  pickedAbility = mainAbility;
}

// Copies the tuning values, so a later change to the data reaches them only when this runs again.
// Block, grab and parry durations and the finisher index are read live from ecb instead. Without
// data the defaults in the header stay in force.
void AIAttackManager::EntityCombatBehaviourDataAssignment() {
  if (!eactionManager) return;
  ecb = eactionManager->entityCombatBehaviours;
  if (!ecb) return;
  combos = ecb->combos;
  dodges = ecb->dodges;
  comboAmount = ecb->comboAmount;
  blocks = ecb->blocks;
  parries = ecb->parries;
  comboTime = ecb->comboTime;
  dodgeTime = ecb->dodgeCooldown;
  dodgeActiveTime = ecb->dodgeActiveTime;
  attackTime = ecb->attackTime;
  onlyRanged = ecb->isRanged;
  grabs = ecb->grabs;
}

void AIAttackManager::Use(AbilityFunctional* ability) {
  if (actionManager && ability) actionManager->ChooseActionWithAction(ability);
}

void AIAttackManager::FaceTarget() {
  if (enemyMovement) enemyMovement->RotateEntity();
}

bool AIAttackManager::TargetAttacking() const {
  return targetEc && targetEc->combatState == EntityCasting::CombatStates::Attacking;
}

bool AIAttackManager::InAir() const {
  auto* air = entityStats ? static_cast<EntityAirThrowability*>(entityStats->entityAirThrowability) : nullptr;
  return air && air->inAir;
}

// Wider than InAir: a launch that has not yet left the ground and a stun count too. A missing air
// component reads as standing on the ground.
bool AIAttackManager::Incapacitated() const {
  auto* air = entityStats ? static_cast<EntityAirThrowability*>(entityStats->entityAirThrowability) : nullptr;
  return (air && (air->inAir || air->launch)) || (entityStats && entityStats->isStunned);
}

void AIAttackManager::SafetyChecks() {
  if (!GameStateManager::IsPlaying() || (entityStats && !entityStats->isAlive)) return;
  if (enemyMovement && !enemyMovement->myTarget)
    if (engine::Scene* scene = engine::Scene::Active())
      if (auto* player = dynamic_cast<engine::Component*>(scene->FindObjectOfType<PlayerMover>()))
        enemyMovement->myTarget = player->transform();
  // Links are looked up again only while they are null, so a component or target that turns up
  // after Start is still found.
  if (!entityStats) entityStats = GetComponent<EntityStats>();
  engine::Transform* target = enemyMovement ? static_cast<engine::Transform*>(enemyMovement->myTarget) : nullptr;
  if (target && !targetEc) targetEc = target->gameObject()->GetComponent<EntityCasting>();
  if (target && !targetEs) targetEs = target->gameObject()->GetComponent<EntityStats>();
  EntityBase* base = enemyMovement ? static_cast<EntityBase*>(enemyMovement->entityBase) : nullptr;
  // If the target no longer holds anyone while this enemy is still marked as held, the enemy is
  // freed here; otherwise DoOnUpdate would keep returning early.
  if (targetEs && !targetEs->isGrabbing && entityStats && entityStats->isGrabbed) entityStats->FreeFromHold();
  if (base && base->GetIsInState("SimpleLocomotion")) {
    isblocking = false;
    blockTimer = 0.f;
  }
}

void AIAttackManager::DoOnUpdate() {
  SafetyChecks();
  // Before the fight starts (and after it ends) an enemy neither reacts nor attacks:
  // with no target yet its measured range is zero, which would read as close range.
  if (!GameStateManager::IsPlaying()) return;
  if (entityStats && entityStats->isGrabbed) {
    // Zeroed on each held frame, so a full attackTime has to pass after release before the timed
    // attack.
    attackTimer = 0.f;
    return;
  }
  const float dt = engine::Time::deltaTime;
  if (enemyMovement && enemyMovement->myTarget)
    rangeToTarget = engine::math::Distance(enemyMovement->myTarget->position(), transform()->position());

  // dodged marks the cooldown, not the dodge itself. With the default 0.888 s at 60 frames a
  // second it clears on the 54th frame (0.9 s).
  if (dodged) {
    dodgeTimer += dt;
    if (dodgeTimer > dodgeTime) {
      dodged = false;
      dodgeTimer = 0.f;
    }
  }
  if (isblocking) {
    blockTimer += dt;
    if (ecb && blockTimer > ecb->blockTime) {
      blockTimer = 0.f;
      isblocking = false;
      if (scc) scc->TurnOffShield();
    }
  }
  // A hold the loop did not start (a grab that landed after its timer ran out, or one the basic loop
  // picked as an attack) is timed like any other: untimed, nothing would ever let the player go.
  if (entityStats && entityStats->isGrabbing && !isgrabbing) {
    isgrabbing = true;
    grabTimer = 0.f;
    grabHit = false;
  }
  if (isgrabbing && ecb) {
    grabTimer += dt;
    if (grabTimer > ecb->grabTime) {
      // Resetting the timer here also makes the halfway test below fail on this frame, so a hold
      // that has just ended is not followed by a throw. With a grabTime of 2 s, the throw comes
      // just after 1 s and the release just after 2 s.
      grabTimer = 0.f;
      isgrabbing = false;
      grabHit = false;
      // A throw refused at the halfway mark (its slot cooling down) must not leave the hold on for good.
      if (entityStats && entityStats->isGrabbing) entityStats->ReleaseHold();
    }
    // Halfway through a grab the victim is thrown.
    if (grabTimer > ecb->grabTime * 0.5f && !grabHit) {
      // There is no break, so the last ability with AirThrows is used. If none has it, the current
      // pickedAbility is used instead. grabHit limits this to one request per hold.
      for (AbilityFunctional* ability : abilities)
        if (ability && ability->AirThrows) pickedAbility = ability;
      Use(pickedAbility);
      grabHit = true;
    }
  }
  if (isparrying && ecb) {
    parryTimer += dt;
    if (parryTimer > ecb->parryTime) {
      isparrying = false;
      parryTimer = 0.f;
    }
  }

  if (rangeToTarget <= kCloseRange) CloseRange();

  if (onlyRanged) {
    if (!Incapacitated()) AttackLoop();
    return;
  }
  if (combos) {
    ComboLoop();
    return;
  }
  BasicMode();
}

// isgrabbing is set before it is known whether the grab lands. If it misses or is refused, the
// grab timer in DoOnUpdate clears the flag after grabTime. Both callers have already checked that
// grabAbility exists.
void AIAttackManager::StartGrab() {
  pickedAbility = grabAbility;
  isgrabbing = true;
  FaceTarget();
  Use(grabAbility);
}

void AIAttackManager::CloseRange() {
  // Keeps the attack timer at its limit while airborne, so the next AttackLoop step that gets
  // through attacks at once: 1.0 plus any frame time exceeds 1.0.
  if (InAir()) attackTimer = attackTime;
  if (!grabs) return;
  if (!isgrabbing && targetEc && targetEc->entityStats && targetEc->entityStats->isBlocking && grabAbility &&
      rangeToTarget <= grabAbility->attackRange)
    StartGrab();
  if (blocks) {
    if (isblocking) {
      // The shield has run out of charges, so the enemy strikes back. DoAttack normally raises
      // hits from 0 to 1, which keeps this branch from firing again next frame, and the block gets
      // a fresh blockTime.
      if (scc && scc->hits <= 0) {
        pickedAbility = mainAbility;
        DoAttack();
        blockTimer = 0.f;
      }
    } else if (!InAir() && TargetAttacking()) {
      if (scc && scc->CanBlock()) {
        FaceTarget();
        Use(blockAbility);
        isblocking = true;
      } else {
        pickedAbility = mainAbility;
        DoAttack();
        AttemptDodge();
      }
    }
  }
  AttemptParry();
}

// Handles three situations in turn: the target is attacking, the target is blocking and this enemy
// can grab, or neither. Leaving main range zeroes comboTimer, so a returning enemy waits the full
// comboTime before its next hit. After a dodge, combo hits wait until dodgeActiveTime has passed.
void AIAttackManager::ComboLoop() {
  const bool targetBlocking = targetEs && targetEs->isBlocking;
  const float mainRange = mainAbility ? mainAbility->attackRange : 0.f;
  if (TargetAttacking() && !targetBlocking) {
    if (isgrabbing) return;
    if (blocks) {
      if (scc && scc->CanBlock() && !isblocking) {
        FaceTarget();
        Use(blockAbility);
        isblocking = true;
        blockTimer = 0.f;
        return;
      }
      // Reached when the shield is already up or cannot be raised; only the second case goes on to
      // a combo hit.
      if (rangeToTarget > mainRange) {
        comboTimer = 0.f;
        return;
      }
      if (isblocking) return;
    } else if (rangeToTarget > mainRange) {
      comboTimer = 0.f;
      return;
    }
    if (dodged && dodgeTimer < dodgeActiveTime) return;
    ComboStep();
    return;
  }
  // A blocking target is answered only with a grab, never a combo hit. An enemy without grabs
  // falls through to the ordinary combo below.
  if (targetBlocking && grabs) {
    if (isgrabbing) return;
    if (targetEs->isBlocking && grabAbility && rangeToTarget <= grabAbility->attackRange) StartGrab();
    return;
  }
  if (isgrabbing) return;
  if (rangeToTarget > mainRange) {
    comboTimer = 0.f;
    return;
  }
  if (dodged && dodgeTimer < dodgeActiveTime) return;
  if (isblocking) return;
  ComboStep();
}

void AIAttackManager::ComboStep() {
  comboTimer += engine::Time::deltaTime;
  if (!(comboTimer > comboTime)) return;
  comboTimer = 0.f;
  if (enemyMovement) enemyMovement->TimedInterrupt(defaultAttackPauseTime);
  // With comboAmount 3, steps 0, 1 and 2 use the first ability, the fourth uses the finisher and
  // the count restarts. The finisher's slot comes from ecb->comboIndex, a different value from the
  // member comboIndex. An index outside the list gives null, which Use ignores.
  if (comboIndex < comboAmount) {
    pickedAbility = abilities.empty() ? nullptr : abilities[0];
    ++comboIndex;
  } else {
    const int finisher = ecb ? ecb->comboIndex : 0;
    pickedAbility = finisher >= 0 && size_t(finisher) < abilities.size() ? abilities[size_t(finisher)] : nullptr;
    comboIndex = 0;
  }
  DoAttack();
}

void AIAttackManager::BasicMode() {
  if (pickedAbility && rangeToTarget < pickedAbility->attackRange) {
    if (Incapacitated()) return;
    AttackLoop();
  }
  // timestamp moves only on a real switch, so when no slot reaches the target the search repeats
  // next frame.
  if (engine::Time::time - timestamp <= kSwitchInterval) return;
  if (!pickedAbility) ChooseAttack();
  if (!actionManager) return;
  for (EntityActionHolder* slot : actionManager->actionHolders) {
    AbilityFunctional* ability = slot ? slot->ability : nullptr;
    if (!ability) continue;
    const bool pickedReaches = pickedAbility && rangeToTarget <= pickedAbility->attackRange;
    // The first reaching slot in slot order wins, and only if the current pick falls short. At
    // distance 4 with a pick of range 2 and slots of range 2, 6 and 10, the 6 is taken.
    if (rangeToTarget <= ability->attackRange && !pickedReaches) {
      pickedAbility = ability;
      timestamp = engine::Time::time;
      return;
    }
  }
}

void AIAttackManager::AttackLoop() {
  if (!GameStateManager::IsPlaying() || isblocking || (entityStats && entityStats->isGrabbed)) return;
  if (attackbuffer) {
    if (enemyMovement && enemyMovement->entityMovementState == MovementState::UnderEffect) return;
    // Cleared before DoAttack, which may set it again if the enemy is still in its slam.
    attackbuffer = false;
  } else {
    attackTimer += engine::Time::deltaTime;
    if (!(attackTimer > attackTime)) return;
    attackTimer = 0.f;
    if (enemyMovement && pickedAbility) enemyMovement->TimedInterrupt(pickedAbility->AIComboTime);
  }
  DoAttack();
  // The next ability is drawn right after the attack, so the range test in BasicMode already
  // measures against what will be used next.
  ChooseAttack();
}

void AIAttackManager::DoAttack() {
  EntityBase* base = enemyMovement ? static_cast<EntityBase*>(enemyMovement->entityBase) : nullptr;
  // During a slam nothing is requested; the attack is only remembered. Under an effect, below, it
  // is both requested now and remembered for AttackLoop to repeat.
  if (base && base->GetIsInState("GroundSlam")) {
    attackbuffer = true;
    return;
  }
  if (enemyMovement && enemyMovement->entityMovementState == MovementState::UnderEffect) attackbuffer = true;
  FaceTarget();
  Use(pickedAbility);
  // Each attack gives the shield back one block charge, up to three.
  if (scc && scc->hits <= 2) scc->hits += 1;
}

void AIAttackManager::ChooseAttack() {
  for (;;) {
    if (!mainAbility) {
      pickedAbility = abilities.empty() ? nullptr : abilities[size_t(engine::Random::Range(0, int(abilities.size())))];
      return;
    }
    // The upper bound is exclusive, as the indexing draw shows, so 0, 1 and 2 out of 0 to 4 give
    // the main ability: three times in five. The rest draw evenly from the whole list, main
    // included. A rejected Block starts over with this roll, which is what ends the loop.
    if (abilities.empty() || engine::Random::Range(0, 5) <= 2) {
      pickedAbility = mainAbility;
      return;
    }
    AbilityFunctional* drawn = abilities[size_t(engine::Random::Range(0, int(abilities.size())))];
    if (blocks && drawn && drawn->name == "Block") continue;
    pickedAbility = drawn;
    return;
  }
}

void AIAttackManager::AttemptDodge() {
  if (!dodges || dodged || InAir()) return;
  engine::Log("Dodge");
  Use(dodgeAbility);
  // Set even if the slot refuses the dodge, so the next try still waits out dodgeTime.
  dodged = true;
}

void AIAttackManager::AttemptParry() {
  if (!parries || isparrying || InAir() || !TargetAttacking()) return;
  FaceTarget();
  Use(parryAbility);
  isparrying = true;
}

void AIAttackManager::Bind() {
  // Added at run time, never authored: only its methods are reached by name.
  engine::RegisterType<AIAttackManager, engine::Component>("AIAttackManager")
      .Method("ChooseAttack", &AIAttackManager::ChooseAttack)
      .Method("DoAttack", &AIAttackManager::DoAttack)
      .Method("AttackLoop", &AIAttackManager::AttackLoop)
      .Method("AttemptDodge", &AIAttackManager::AttemptDodge)
      .Method("AttemptParry", &AIAttackManager::AttemptParry)
      .Method("SafetyChecks", &AIAttackManager::SafetyChecks)
      .Method("EntityCombatBehaviourDataAssignment", &AIAttackManager::EntityCombatBehaviourDataAssignment);
}

}  // namespace game
