#include "core/EntityBase.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Type.h"

namespace game {

namespace {
const char* const kLightChain[] = {"Melee_1", "Melee_2", "Melee_3", "Melee_4", "Melee_5", "Melee_6", "Melee_7"};
const char* const kHeavyChain[] = {"UpperCut", "Heavy_1", "Heavy_2", "Heavy_3", "Heavy_4", "Heavy_5"};
}  // namespace

void EntityBase::Awake() {
  if (!anim) anim = gameObject()->GetComponentInChildren<engine::Animator>(true);
}

void EntityBase::OnDisable() {
  // Deactivating the object ends the cooldown routines before they restore the flags;
  // a pooled fighter coming back must not find its chains locked for good.
  if (!gameObject()->activeInHierarchy()) {
    canLCombo = true;
    canHCombo = true;
  }
}

bool EntityBase::GetHasState(const std::string& statename) const { return anim && anim->HasState(0, statename); }

bool EntityBase::GetIsInState(std::string_view statename) const { return anim && anim->IsInState(statename, 0); }

void EntityBase::SetMovementAmount(float amount) {
  if (anim) anim->SetFloat(movementAmountID, amount);
}

void EntityBase::SetInAir(bool inAir) {
  if (anim) anim->SetBool(inAirBoolID, inAir);
}

void EntityBase::SetBlockBool(bool state) {
  if (anim) anim->SetBool("Block", state);
}

void EntityBase::Play(const std::string& state, int layer) {
  if (anim) anim->Play(state, layer);
}

std::string EntityBase::Alternate(const std::string& state, bool& flag) {
  bool wasSet = flag;
  flag = !flag;
  return wasSet ? state + "_Alt" : state;
}

void EntityBase::ResetChains() {
  LcomboIndex = 0;
  HcomboIndex = 0;
}

void EntityBase::CloseAttackWindows() {
  if (!castColliderHelpLooked_) {
    castColliderHelpLooked_ = true;
    if (const engine::TypeInfo* type = engine::FindType("AnimatorCastColliderHelp"))
      for (engine::Component* c : gameObject()->GetComponentsInChildren<engine::Component>(true))
        if (c->GetTypeInfo().IsA(*type)) {
          castColliderHelp_ = c;
          break;
        }
  }
  if (castColliderHelp_) engine::CallMethod(*castColliderHelp_, "CloseAll");
}

void EntityBase::PlayBlockAnim() {
  Play(blockStateID);
  SetBlockBool(true);
}

void EntityBase::PlayBlockReactAnim() { Play(Alternate(blockReactID, isEmptyBlock)); }

void EntityBase::PlayLaunchAirAnim() {
  ResetChains();
  Play(Alternate(inAirStateID, isEmptyLaunch));
}

void EntityBase::PlayKeepInAirAnim() {
  ResetChains();
  Play(Alternate(keepInAirStateID, isEmptyAir));
}

void EntityBase::PlayGrabHitAnim() {
  ResetChains();
  Play(Alternate("Grab_Attack", isEmptyGrabAttack), 1);
}

void EntityBase::PlayOnHitAnim() {
  CloseAttackWindows();
  if (anim) anim->SetFloat(hitIndexId, float(engine::Random::Range(1, 5)));
  Play(Alternate(onHitStateID, isEmptyHit));
  ResetChains();
}

void EntityBase::PlayOnDeathAnim() {
  CloseAttackWindows();
  if (anim) anim->SetFloat(deathIndexID, float(engine::Random::Range(1, 5)));
  Play(onDeathStateID);
  ResetChains();
}

void EntityBase::PlayState(const std::string& stateID) { Play(stateID); }

void EntityBase::PlayLightMeleeAttack() {
  if (anim) anim->ResetTrigger("LightAttack");
  if (!canLCombo) return;
  if (LcomboIndex < 0 || LcomboIndex > 6) LcomboIndex = 0;
  Play(kLightChain[LcomboIndex]);
  bool ends = LcomboIndex == 6 || (LcomboIndex == 4 && !GetHasState("Melee_6"));
  if (!ends) {
    ++LcomboIndex;
    return;
  }
  canLCombo = false;
  LcomboIndex = 0;
  StartCoroutine(LcomboCD());
}

void EntityBase::PlayHeavyMeleeAttack() {
  if (anim) anim->ResetTrigger("LightAttack");
  if (!canHCombo) return;
  if (HcomboIndex < 0 || HcomboIndex > 5) HcomboIndex = 0;
  Play(kHeavyChain[HcomboIndex]);
  bool ends = HcomboIndex == 5 || (HcomboIndex == 4 && !GetHasState("Heavy_5"));
  if (!ends) {
    ++HcomboIndex;
    return;
  }
  canHCombo = false;
  HcomboIndex = 0;
  StartCoroutine(HcomboCD());
}

engine::Routine EntityBase::LcomboCD() {
  canLCombo = false;
  co_await engine::WaitForSeconds(LcomboCDtimer);
  canLCombo = true;
}

engine::Routine EntityBase::HcomboCD() {
  canHCombo = false;
  co_await engine::WaitForSeconds(HcomboCDtimer);
  canHCombo = true;
}

}  // namespace game
