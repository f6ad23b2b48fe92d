// Ability data: what a fighter can do and how hard it hits. Assets are shared
// by reference and never changed by combat; hit volumes work on per-hit copies.
#pragma once

#include <string>
#include <vector>

#include "core/CastType.h"
#include "platform/core/DataAsset.h"
#include "platform/core/Flag.h"
#include "platform/core/GameObject.h"

namespace game {

class AugmentSO;

/// Base of every usable action: its identity and slot timings.
class ActionSO : public engine::DataAsset {
 public:
  static void Bind();

  /// The ability's identity as designers name it ("Dodge", "Block", ...); not the asset id.
  std::string name;
  float cooldownTime = 0.f;
  float activeTime = 0.f;
  bool isHoldAction = false;

  /// Uses the action for `parent`; nothing in the base.
  virtual void Activate(engine::GameObject* /*parent*/, AugmentSO* /*augment*/) {}
  /// Told when a slot holding this action starts its cooldown.
  virtual void BeginCoolDown(engine::GameObject* /*parent*/) {}
};

/// An ability's tuning. Copyable by value: hits apply a fresh copy each time.
class AbilitySO : public ActionSO {
 public:
  static void Bind();

  bool neutral = false;
  float casterRecoverTime = 0.5f;
  float AIComboTime = 0.5f;
  float attackRange = 1.5f;
  int hits = 0;
  std::string animStateName = "Default";
  CastType castType = CastType::frontalBox;
  bool isDefault = false;
  int healthDmg = 0;
  int shieldDmg = 1;
  bool Stuns = false;
  bool AirThrows = false;
  bool Sucks = false;
  bool DoesExtraShieldDamage = false;
  bool DoesExtraHealthDamage = false;
  bool Knockbacks = false;
  bool givesIlvunerability = false;
  bool DoesHealthCorrosion = false;
  bool DoesShieldCorrosion = false;
  int extraShieldDmg = 0;
  int extraHealthDmg = 0;
  float stunTime = 1.0f;
  float displacementStrength = 1.0f;
  /// Seconds of real time.
  float ilvunerabilityTime = 3.0f;
  int healthCorrosionDamage = 0;
  int shieldCorrosionDamage = 0;

  /// A hit is damaging when it carries any shield or health damage.
  bool IsDamaging() const { return shieldDmg > 0 || healthDmg > 0; }
};

/// The ability class slots, loadouts and pickups hold.
class AbilityFunctional : public AbilitySO {
 public:
  static void Bind();

  std::string Description;

  /// Casts this ability through the `EntityCasting` on `parent`.
  void Activate(engine::GameObject* parent, AugmentSO* augment) override;
};

/// A modifier on an ability slot; it changes the per-hit copy, never the asset.
class AugmentSO : public engine::DataAsset {
 public:
  static void Bind();

  enum class AugmentType { Magnetic = 0, Radioactive = 1, Electric = 2, Pressure = 3 };

  AugmentType augmentType = AugmentType::Magnetic;
  bool affectsDefault = false;
  std::string Description;
};

/// Flat bonuses added once when a fighter's stats are set up.
class PassiveSO : public engine::DataAsset {
 public:
  static void Bind();

  int extraHp = 0;
  int extraShield = 0;
  int extraSpeed = 0;
  std::string Description;
};

/// A fighter's loadout (slot s holds AbilityList[s] and augmentList[s]), or the
/// player's inventory of collected items with the equipped flags beside it.
class EntityAbilityList : public engine::DataAsset {
 public:
  static void Bind();

  std::vector<AbilityFunctional*> AbilityList;
  std::vector<AugmentSO*> augmentList;
  std::vector<PassiveSO*> passiveList;
  int abilitySlots = 5;
  std::vector<engine::Flag> equipedAbilities;
  std::vector<int> equipedAbilitySlot;
  std::vector<engine::Flag> equipedAugments;
  std::vector<int> equipedAugmentSlots;
};

/// A fighter's base values.
class EntityDataSO : public engine::DataAsset {
 public:
  static void Bind();

  int maxEntityHealth = 10;
  int maxEntityShield = 10;
  float entityMoveSpeed = 3.0f;
};

/// Tuning of one enemy type's decision loop.
class EntityCombatBehaviours : public engine::DataAsset {
 public:
  static void Bind();

  float attackTime = 5.0f;
  bool dodges = false;
  float dodgeCooldown = 0.88f;
  float dodgeActiveTime = 0.5f;
  bool combos = false;
  int comboAmount = 2;
  int comboIndex = 1;
  float comboTime = 0.5f;
  bool blocks = false;
  float blockTime = 0.f;
  bool parries = false;
  float parryTime = 1.0f;
  bool grabs = false;
  float grabTime = 1.0f;
  bool isRanged = false;
};

}  // namespace game
