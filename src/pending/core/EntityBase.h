// Stand-in animation facade: the names and alternations fighters play.
#pragma once

#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

namespace game {

// Turns a fighter's actions into animator states and keeps the light and heavy melee chains. Combo
// indexes name the next state to play; being hit, launched, kept in the air or killed sets both
// back to 0, so the next attack starts its chain again.
class EntityBase : public engine::Component {
 public:
  engine::Ptr<engine::Animator> anim;
  // Each flag remembers which of two variants comes next for its own reaction; Alternate() flips
  // it.
  bool isEmptyBlock = false, isEmptyAir = false, isEmptyHit = false, isEmptyLaunch = false, isEmptyGrabAttack = false;
  int LcomboIndex = 0;
  bool canLCombo = true;
  float LcomboCDtimer = 0.666f;
  int HcomboIndex = 0;
  bool canHCombo = true;
  float HcomboCDtimer = 0.666f;

  void Start() override { FindAnimator(); }
  // Looks the animator up once and keeps it; an animator assigned beforehand is left alone.
  void FindAnimator() {
    if (!anim) anim = gameObject()->GetComponentInChildren<engine::Animator>(true);
  }

  // The comma operator runs the lookup first, so the query works before Start; without an animator
  // the answer is false.
  bool GetHasState(const std::string& s) { return FindAnimator(), anim && anim->HasState(0, s); }
  bool GetIsInState(const std::string& s) { return FindAnimator(), anim && anim->IsInState(s, 0); }
  void SetMovementAmount(float amount) {
    if (anim) anim->SetFloat("MovementAmount", amount);
  }
  void SetInAir(bool inAir) { Bool("InAir", inAir); }
  void SetBlockBool(bool state) { Bool("Block", state); }
  void PlayBlockAnim() {
    PlayState("Block_Hold");
    SetBlockBool(true);
  }
  void PlayBlockReactAnim() { PlayState(Alternate("BlockReact", isEmptyBlock)); }
  void PlayLaunchAirAnim() {
    LcomboIndex = HcomboIndex = 0;
    PlayState(Alternate("InAir", isEmptyLaunch));
  }
  void PlayKeepInAirAnim() {
    LcomboIndex = HcomboIndex = 0;
    PlayState(Alternate("KeepInAir", isEmptyAir));
  }
  void PlayOnHitAnim();
  void PlayOnDeathAnim();
  void PlayState(const std::string& s) {
    FindAnimator();
    if (anim) anim->Play(s, 0);
  }
  void PlayLightMeleeAttack() {
    static const char* kStates[] = {"Melee_1", "Melee_2", "Melee_3", "Melee_4", "Melee_5", "Melee_6", "Melee_7"};
    if (anim) anim->ResetTrigger("LightAttack");
    // While the cooldown runs, a press plays nothing and leaves the index at 0.
    if (!canLCombo) return;
    PlayState(kStates[LcomboIndex]);
    // The chain ends at Melee_7, or at Melee_5 when the animator has no Melee_6. Ending it closes
    // the gate for LcomboCDtimer seconds; otherwise index 2, say, plays Melee_3 and moves on to 3.
    if (LcomboIndex == 6 || (LcomboIndex == 4 && !GetHasState("Melee_6"))) {
      canLCombo = false;
      LcomboIndex = 0;
      StartCoroutine(Cooldown(&canLCombo, LcomboCDtimer));
    } else {
      ++LcomboIndex;
    }
  }
  void PlayHeavyMeleeAttack() {
    static const char* kStates[] = {"UpperCut", "Heavy_1", "Heavy_2", "Heavy_3", "Heavy_4", "Heavy_5"};
    if (anim) anim->ResetTrigger("LightAttack");
    if (!canHCombo) return;
    PlayState(kStates[HcomboIndex]);
    // Same rule as the light chain: it ends at Heavy_5, or at Heavy_4 (index 4) when Heavy_5 does
    // not exist.
    if (HcomboIndex == 5 || (HcomboIndex == 4 && !GetHasState("Heavy_5"))) {
      canHCombo = false;
      HcomboIndex = 0;
      StartCoroutine(Cooldown(&canHCombo, HcomboCDtimer));
    } else {
      ++HcomboIndex;
    }
  }

 private:
  void Bool(const char* n, bool v) {
    FindAnimator();
    if (anim) anim->SetBool(n, v);
  }
  // Flips the caller's flag and returns the variant for its old value: successive calls with
  // "BlockReact" give "BlockReact", "BlockReact_Alt", then "BlockReact" again.
  static std::string Alternate(const std::string& s, bool& flag) {
    bool was = flag;
    flag = !flag;
    return was ? s + "_Alt" : s;
  }
  engine::Routine Cooldown(bool* flag, float seconds) {
    *flag = false;
    co_await engine::WaitForSeconds(seconds);
    *flag = true;
  }
};

}  // namespace game

#include "combat/AnimatorCastColliderHelp.h"

namespace game {

// Defined after the class because CloseAll() needs the helper's full type, whose header is
// included only once EntityBase is complete.
inline void EntityBase::PlayOnHitAnim() {
  if (auto* help = gameObject()->GetComponentInChildren<AnimatorCastColliderHelp>(true)) help->CloseAll();
  if (anim) anim->SetFloat("HitIndex", float(engine::Random::Range(1, 5)));
  PlayState(Alternate("OnHit", isEmptyHit));
  LcomboIndex = HcomboIndex = 0;
}
inline void EntityBase::PlayOnDeathAnim() {
  if (auto* help = gameObject()->GetComponentInChildren<AnimatorCastColliderHelp>(true)) help->CloseAll();
  if (anim) anim->SetFloat("DeathIndex", float(engine::Random::Range(1, 5)));
  PlayState("OnDeath");
  LcomboIndex = HcomboIndex = 0;
}

}  // namespace game
