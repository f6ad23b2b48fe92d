/*
 * Switches a fighter's hit volumes and telegraphs on and off by slot number and keeps its combat
 * state in step with them. Opening a volume sets an attacking or parrying state, closing one sets
 * Idle, and CloseAll brings everything back at once. The injecting methods change which ability a
 * volume carries without opening it. Area telegraphs come from the object pool and go back after a
 * delay, while the timed ground box is opened and closed by delayed calls. References to the
 * caster and stats are found in the parents and cached, with several methods looking them up again
 * when they are still empty.
 */
#include "combat/AnimatorCastColliderHelp.h"

#include <string>

#include "combat/CastCollider.h"
#include "combat/EntityCasting.h"
#include "combat/FollowCaster.h"
#include "core/EntityMovement.h"
#include "core/EntityStats.h"
#include "core/FighterHooks.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"
#include "services/ObjectPooler.h"

namespace game {

using CombatStates = EntityCasting::CombatStates;

// avh is found through the FighterCastVisuals interface but stored as an AnimatorVisualHelper
// pointer, which is why later uses go back through HookOf. Without a FighterRole in the parents,
// isPlayer keeps the value it already had.
void AnimatorCastColliderHelp::Start() {
  entityStats = GetComponentInParent<EntityStats>();
  eC = GetComponentInParent<EntityCasting>();
  avh = PtrOfHook<AnimatorVisualHelper>(GetComponent<FighterCastVisuals>());
  if (auto* role = GetComponentInParent<FighterRole>()) isPlayer = role->IsPlayerRole();
}

// Gives null for a negative slot, one past the end of the list or an empty entry, so callers need
// a single test.
engine::GameObject* AnimatorCastColliderHelp::SlotObject(int slot) const {
  if (slot < 0 || size_t(slot) >= castColliderList.size() || !castColliderList[size_t(slot)]) return nullptr;
  return castColliderList[size_t(slot)]->gameObject();
}

// Looks the caster up on demand, so a call that comes before Start still sets the state. Without a
// caster it does nothing.
void AnimatorCastColliderHelp::SetCombatState(int state) {
  if (!eC) eC = GetComponentInParent<EntityCasting>();
  if (eC) eC->combatState = CombatStates(state);
}

void AnimatorCastColliderHelp::OpenCollidermitIndex(int slot) {
  // Slot 10 is the one that parries; every other slot attacks. The state is set before the volume
  // is looked up, so it changes even when the slot turns out to be empty.
  SetCombatState(int(slot == 10 ? CombatStates::Parrying : CombatStates::Attacking));
  engine::GameObject* volume = SlotObject(slot);
  if (!volume) {
    // A clip whose event names a slot the model does not carry: the attack goes on without a window.
    engine::Log("Attack event on '" + name() + "' opens slot " + std::to_string(slot) +
                ", but it has no hit volume there");
    return;
  }
  // Re-activation restarts the window: the last target is forgotten and contacts enter again.
  volume->SetActive(false);
  // Switching on a volume that is already active would change nothing, hence the switch off first.
  volume->SetActive(true);
}

// Sets Idle whichever slot is named and even if it is empty, which also ends the state left by an
// opening that found no volume.
void AnimatorCastColliderHelp::CloseCollidermitIndex(int slot) {
  SetCombatState(int(CombatStates::Idle));
  if (engine::GameObject* volume = SlotObject(slot)) volume->SetActive(false);
}

void AnimatorCastColliderHelp::CloseAll() {
  SetCombatState(int(CombatStates::Idle));
  if (!entityStats) entityStats = GetComponentInParent<EntityStats>();
  for (int slot = 0; slot < int(castColliderList.size()); ++slot) {
    // Slot 0 is left as it is while the fighter blocks, so a clean-up in the middle of a block
    // does not switch it off. When no stats are found it closes like the rest.
    if (slot == 0 && entityStats && entityStats->isBlocking) continue;
    CloseCollidermitIndex(slot);
  }
  for (int i = 0; i < int(TGList.size()); ++i) CloseTGmitIndex(i);
  if (auto* visuals = HookOf<FighterCastVisuals>(avh)) {
    visuals->CloseParryVisual();
    visuals->HideLongCastVisual();
  }
}

// Telegraphs are shown for non-player fighters only. One that is already showing is switched off
// and on again, so that it starts afresh.
void AnimatorCastColliderHelp::OpenTGmitIndex(int index) {
  if (isPlayer) return;
  if (index < 0 || size_t(index) >= TGList.size() || !TGList[size_t(index)]) {
    engine::Log("Telegraph event on '" + name() + "' shows telegraph " + std::to_string(index) +
                ", but it has no telegraph there");
    return;
  }
  TGList[size_t(index)]->SetActive(false);
  TGList[size_t(index)]->SetActive(true);
}

// Stays silent on a bad index, unlike opening, because CloseAll runs through the whole list, empty
// entries included.
void AnimatorCastColliderHelp::CloseTGmitIndex(int index) {
  if (index < 0 || size_t(index) >= TGList.size() || !TGList[size_t(index)]) return;
  TGList[size_t(index)]->SetActive(false);
}

// Takes a telegraph from the pool, places it at AOEPos, restarts it and schedules its return after
// closeTime. For the player, or when a needed reference is missing, nothing is spawned and
// movement is not interrupted.
void AnimatorCastColliderHelp::DoAOETG(float closeTime) {
  if (isPlayer) return;
  ObjectPooler* pool = ObjectPooler::Instance;
  if (!pool || !AOEgoID || !AOEgoID->Prefab || !AOEPos) {
    engine::Log("'" + name() + "' cannot show an area telegraph: missing pool, telegraph template or position");
    return;
  }
  engine::GameObject* telegraph = pool->SpawnFromPool(AOEgoID->Prefab, AOEPos->position(), engine::math::identity);
  if (!telegraph) return;
  if (!entityStats) entityStats = GetComponentInParent<EntityStats>();
  telegraph->transform()->SetPosition(AOEPos->position());
  telegraph->SetActive(false);
  telegraph->SetActive(true);
  // The interrupt is given 1.0 whatever closeTime is, so the two do not follow each other.
  if (entityStats && entityStats->entityMovement) entityStats->entityMovement->TimedInterrupt(1.0f);
  if (auto* follow = telegraph->GetComponent<FollowCaster>()) follow->SetTrans(transform());
  StartCoroutine(CloseAOETG(closeTime, telegraph));
}

engine::Routine AnimatorCastColliderHelp::CloseAOETG(float closeTime, engine::Ptr<engine::GameObject> telegraph) {
  co_await engine::WaitForSeconds(closeTime);
  // The telegraph, the pool and the template are tested again after the wait, since any of them
  // may have gone meanwhile. The return uses the same prefab as the spawn, so AOEgoID must not be
  // swapped while a telegraph is out.
  if (telegraph && ObjectPooler::Instance && AOEgoID) ObjectPooler::Instance->ReturnToPool(telegraph, AOEgoID->Prefab);
}

// The state turns to Attacking even without a ground box. With one, the effect is started while
// the box is off, just before it is switched on.
void AnimatorCastColliderHelp::OpenTimedAoeBoxCollider() {
  SetCombatState(int(CombatStates::Attacking));
  if (!timedGroundBoxCollider) return;
  timedGroundBoxCollider->gameObject()->SetActive(false);
  if (auto* visuals = HookOf<FighterCastVisuals>(avh)) visuals->DoGroundCastFX();
  timedGroundBoxCollider->gameObject()->SetActive(true);
}

void AnimatorCastColliderHelp::CloseTimedAoeBoxCollider() {
  SetCombatState(int(CombatStates::Idle));
  if (timedGroundBoxCollider) timedGroundBoxCollider->gameObject()->SetActive(false);
}

// Opens the box after delayTime and closes it 0.2 s later: a delay of 1.5 opens it at 1.5 s and
// closes it at 1.7 s.
void AnimatorCastColliderHelp::TimedAoeBoxCollider(float delayTime) {
  Invoke("OpenTimedAoeBoxCollider", delayTime);
  Invoke("CloseTimedAoeBoxCollider", delayTime + 0.2f);
}

// Uses the ground box's own ability for both timings: with an ilvunerabilityTime of 3, immunity is
// started with 3 and the box opens at 3 s and closes at 3.2 s. Missing stats skip the immunity but
// not the box.
void AnimatorCastColliderHelp::IlvunerabilityEffect() {
  if (!timedGroundBoxCollider || !timedGroundBoxCollider->myAbility) return;
  const AbilitySO& ability = *timedGroundBoxCollider->myAbility;
  if (!ability.givesIlvunerability) return;
  if (auto* stats = GetComponentInParent<EntityStats>())
    StartCoroutine(stats->doImmunityCoroutine(ability.ilvunerabilityTime));
  TimedAoeBoxCollider(ability.ilvunerabilityTime);
}

// The ability stays on the volume until another call replaces it, since closing a slot does not
// restore the earlier one. An invalid or empty slot is ignored.
void AnimatorCastColliderHelp::Inject(int slot, AbilitySO* ability) {
  if (slot < 0 || size_t(slot) >= castColliderList.size() || !castColliderList[size_t(slot)]) return;
  castColliderList[size_t(slot)]->myAbility = ability;
}

// Slot 9 needs a list of at least ten entries; with fewer, and is2h unset, nothing is injected.
void AnimatorCastColliderHelp::CheekyAerial() {
  if (is2h)
    Inject(1, cheekyAerial);
  else if (castColliderList.size() >= 10)
    Inject(9, cheekyAerial);
}
// This and the next two methods write to the same slot 1, as CheekyAerial does with is2h set, so
// the last call decides which ability it carries.
void AnimatorCastColliderHelp::InjectKick1() { Inject(1, kick1Ability); }
void AnimatorCastColliderHelp::InjectKick2() { Inject(1, kickLaunchAbility); }
void AnimatorCastColliderHelp::ParryAerial() { Inject(1, theCheekiest); }

// Like Ranged_Number, hands the shot to the caster and leaves the combat state and the hit volumes
// here untouched.
void AnimatorCastColliderHelp::Ranged_One() {
  if (!eC) eC = GetComponentInParent<EntityCasting>();
  if (eC) eC->DoRangedAttack_One();
}

void AnimatorCastColliderHelp::Ranged_Number(int count) {
  if (!eC) eC = GetComponentInParent<EntityCasting>();
  if (eC) eC->DoRangedNumber(count);
}

// The names are plain strings that must match their users: TimedAoeBoxCollider passes two of them
// to Invoke, so renaming a method means changing both places.
void AnimatorCastColliderHelp::Bind() {
  engine::RegisterType<AnimatorCastColliderHelp, engine::Component>("AnimatorCastColliderHelp")
      .Field("timedGroundBoxCollider", &AnimatorCastColliderHelp::timedGroundBoxCollider)
      .Field("castColliderList", &AnimatorCastColliderHelp::castColliderList)
      .Field("AOEPos", &AnimatorCastColliderHelp::AOEPos)
      .Field("AOEgoID", &AnimatorCastColliderHelp::AOEgoID)
      .Field("TGList", &AnimatorCastColliderHelp::TGList)
      .Field("entityStats", &AnimatorCastColliderHelp::entityStats)
      .Field("cheekyAerial", &AnimatorCastColliderHelp::cheekyAerial)
      .Field("theCheekiest", &AnimatorCastColliderHelp::theCheekiest)
      .Field("cheekyShield", &AnimatorCastColliderHelp::cheekyShield)
      .Field("kick1Ability", &AnimatorCastColliderHelp::kick1Ability)
      .Field("kickLaunchAbility", &AnimatorCastColliderHelp::kickLaunchAbility)
      .Field("avh", &AnimatorCastColliderHelp::avh)
      .Field("eC", &AnimatorCastColliderHelp::eC)
      .Field("isPlayer", &AnimatorCastColliderHelp::isPlayer)
      .Field("is2h", &AnimatorCastColliderHelp::is2h)
      .Method("OpenCollidermitIndex", &AnimatorCastColliderHelp::OpenCollidermitIndex)
      .Method("CloseCollidermitIndex", &AnimatorCastColliderHelp::CloseCollidermitIndex)
      .Method("OpenTGmitIndex", &AnimatorCastColliderHelp::OpenTGmitIndex)
      .Method("CloseTGmitIndex", &AnimatorCastColliderHelp::CloseTGmitIndex)
      .Method("DoAOETG", &AnimatorCastColliderHelp::DoAOETG)
      .Method("TimedAoeBoxCollider", &AnimatorCastColliderHelp::TimedAoeBoxCollider)
      .Method("OpenTimedAoeBoxCollider", &AnimatorCastColliderHelp::OpenTimedAoeBoxCollider)
      .Method("CloseTimedAoeBoxCollider", &AnimatorCastColliderHelp::CloseTimedAoeBoxCollider)
      .Method("IlvunerabilityEffect", &AnimatorCastColliderHelp::IlvunerabilityEffect)
      .Method("CloseAll", &AnimatorCastColliderHelp::CloseAll)
      .Method("CheekyAerial", &AnimatorCastColliderHelp::CheekyAerial)
      .Method("InjectKick1", &AnimatorCastColliderHelp::InjectKick1)
      .Method("InjectKick2", &AnimatorCastColliderHelp::InjectKick2)
      .Method("ParryAerial", &AnimatorCastColliderHelp::ParryAerial)
      .Method("Ranged_One", &AnimatorCastColliderHelp::Ranged_One)
      .Method("Ranged_Number", &AnimatorCastColliderHelp::Ranged_Number);
}

}  // namespace game
