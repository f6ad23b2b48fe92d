// The attack windows of a fighter's animated model: clips call these by name
// at chosen frames to open and close hit volumes, show telegraphs, run the
// timed ground box, swap a slot's ability mid-animation and throw projectiles.
#pragma once

#include <vector>

#include "core/AbilityData.h"
#include "core/VariableAssets.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class CastCollider;
class EntityStats;
class EntityCasting;
class AnimatorVisualHelper;

class AnimatorCastColliderHelp : public engine::Component {
 public:
  static void Bind();

  /// The hit volume of slot 6.
  engine::Ptr<CastCollider> timedGroundBoxCollider;
  /// Same volumes and order as the fighter's casting slots.
  std::vector<engine::Ptr<CastCollider>> castColliderList;
  engine::Ptr<engine::Transform> AOEPos;
  GameObjectSO* AOEgoID = nullptr;
  std::vector<engine::Ptr<engine::GameObject>> TGList;
  engine::Ptr<EntityStats> entityStats;
  AbilitySO* cheekyAerial = nullptr;
  /// The parry counter-attack.
  AbilitySO* theCheekiest = nullptr;
  AbilitySO* cheekyShield = nullptr;
  AbilitySO* kick1Ability = nullptr;
  AbilitySO* kickLaunchAbility = nullptr;
  engine::Ptr<AnimatorVisualHelper> avh;
  engine::Ptr<EntityCasting> eC;
  bool isPlayer = false;
  /// Two-handed weapon model.
  bool is2h = true;

  void Start() override;

  void OpenCollidermitIndex(int slot);
  void CloseCollidermitIndex(int slot);
  void OpenTGmitIndex(int index);
  void CloseTGmitIndex(int index);
  void DoAOETG(float closeTime);
  void TimedAoeBoxCollider(float delayTime);
  void OpenTimedAoeBoxCollider();
  void CloseTimedAoeBoxCollider();
  void IlvunerabilityEffect();
  /// Closes every window (a raised shield survives) and every telegraph.
  void CloseAll();
  void CheekyAerial();
  void InjectKick1();
  void InjectKick2();
  void ParryAerial();
  void Ranged_One();
  void Ranged_Number(int count);

 private:
  engine::GameObject* SlotObject(int slot) const;
  void Inject(int slot, AbilitySO* ability);
  void SetCombatState(int state);
  engine::Routine CloseAOETG(float closeTime, engine::Ptr<engine::GameObject> telegraph);
};

}  // namespace game
