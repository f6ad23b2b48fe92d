// Health, shield and status effects of every fighter, player and enemy alike.
// Hit sources decide whether a hit lands and call the operations here.
#pragma once

#include <optional>

#include "core/AbilityData.h"
#include "core/FreshOnCopy.h"
#include "core/LastHitAbility.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

class EntityMovement;
class EntityAirThrowability;
class EntityActionManager;
class DetachableHandler;
class EntityEffects;
class ShieldCastCollider;

class EntityStats : public engine::Component {
 public:
  static void Bind();

  EntityStats() = default;
  // The plain member-wise copy, defined where the referenced component types are complete.
  EntityStats(const EntityStats& other);

  EntityDataSO* entityData = nullptr;
  /// A hit may take either pool below 0; shield corrosion stops at 0.
  int health = 0;
  int shield = 0;
  engine::Ptr<EntityMovement> entityMovement;
  engine::Ptr<EntityAirThrowability> entityAirThrowability;
  engine::Ptr<EntityActionManager> actionManager;
  /// The values that count as full for the bars.
  int modHealth = 0;
  int modShield = 0;
  bool isAlive = true;
  bool isStunned = false;
  bool isImmune = false;
  engine::Ptr<DetachableHandler> detachableHandler;
  /// The ability of the most recent hit: a hit volume's per-hit copy, or a trap's asset.
  LastHitAbility lastAbilityHit;
  /// Ground-plane unit vector from the most recent hitter to this fighter.
  engine::Vector3 hitterDir{0};
  engine::Ptr<EntityEffects> ef;
  /// False: damage still applies, but no hit reaction, stun, displacement or launch.
  bool isInterruptable = true;
  bool isGrabbable = true;
  bool isBlocking = false;
  engine::Ptr<ShieldCastCollider> scc;
  bool isGrabbing = false;
  bool isGrabbed = false;

  void Start() override;
  void Update() override;

  virtual void AddToUpdate();
  virtual void AddToStart();
  virtual void DoOnDeath();
  virtual void OnDamagedShield(int /*damage*/, float /*maxValue*/, float /*newValue*/) {}
  virtual void OnDamagedHealth(int /*damage*/, float /*maxValue*/, float /*newValue*/) {}
  /// Knock-back for a positive strength, pull toward the hitter for a negative one.
  virtual void DoDisplacementEffect(float durationTime, engine::Vector3 dir, float displacementStrength);

  void SetOriginalStats();
  void DeathCheck();

  /// An absent amount counts as 1.
  void DealHealthDamage(std::optional<int> dmg = std::nullopt);
  void DealShieldDamage(std::optional<int> dmg = std::nullopt);

  void DoStunEffect(float durationTime);
  void DoAirLaunch(engine::GameObject* thrower);
  /// Damage over time, one point per tick every 0.4 s; replaces a running one of the same kind.
  void DoHealthCorrosion(int healthDmgTotal);
  void DoShieldCorrosion(int shieldDmgTotal);
  // Every grab, release and freeing goes through these, so the flags and the
  // animator's "IsGrabbing" and "Grabbed" bools never disagree.
  /// Takes hold of a fighter.
  void Grab();
  /// Is taken hold of.
  void GetGrabbed();
  /// Lets go of the fighter this one holds.
  void ReleaseHold();
  /// Is freed from the hold this one is in.
  void FreeFromHold();
  /// Holding someone or being held.
  bool InGrab() const { return isGrabbed || isGrabbing; }
  /// Ties a holder and the fighter it holds, so neither outlasts the other's side of the grab.
  static void LinkGrab(EntityStats& holder, EntityStats& held);
  /// Lets go of a hold whose partner is gone or no longer held, and frees a held
  /// fighter whose holder has let go (once a throw it started has had its chance to land).
  void ReleaseAbandonedGrab();
  /// Ends a stun; reached by name from the delayed call a stun schedules.
  void Normalize();
  void DoImmunity(float iT);
  /// Immune for `immunityTime` seconds of real time. Other components run it
  /// themselves, so it keeps its subject by weak reference.
  engine::Routine doImmunityCoroutine(float immunityTime);

  /// Fills this fighter's per-hit buffer with a value copy of `ability` and returns it.
  /// The buffer is reused by later hits, so steady fighting allocates nothing.
  AbilitySO& MakeHitCopy(const AbilitySO& ability);

 private:
  static engine::Routine Immunity(engine::Ptr<EntityStats> subject, float immunityTime);
  engine::Routine Corrosion(int loops, bool isHealth);
  void PlayHitReaction();

  /// The grab this fighter takes part in; a copy of the fighter is in none.
  struct GrabLink {
    /// The other fighter of the grab (its holder, or the one it holds).
    engine::Ptr<EntityStats> partner;
    bool linked = false;
    /// When the holder let go into its throw; a throw that has not landed by then has missed.
    float throwStartedAt = -1.f;
  };
  FreshOnCopy<GrabLink> grab_;
  static constexpr float kThrowLandingTime = 1.0f;
  FreshOnCopy<engine::Coroutine> healthCorrosion_, shieldCorrosion_;
};

}  // namespace game
