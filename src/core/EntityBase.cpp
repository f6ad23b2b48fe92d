/*
 * Turns combat events into animator states and parameters for one fighter. Reactions pass through
 * Alternate, so repeated ones switch between two states, while melee attacks pass through
 * PlayChain, which asks a ComboChain for the next step and rests it once the chain ends. Launches,
 * hits, grabs and death send both chains back to their first step. Calls that reach the animator
 * are skipped when none was found, so the rest of the combat code need not check for one.
 */
#include "core/EntityBase.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Type.h"
#include "platform/reflect/Field.h"

namespace game {

namespace {
// The order is the order of the combo steps. The names must match the controller's states, since
// PlayChain checks them through GetHasState.
const char* const kLightChain[] = {"Melee_1", "Melee_2", "Melee_3", "Melee_4", "Melee_5", "Melee_6", "Melee_7"};
const char* const kHeavyChain[] = {"UpperCut", "Heavy_1", "Heavy_2", "Heavy_3", "Heavy_4", "Heavy_5"};
// A chain ends early on its fifth step when the controller lacks the sixth.
constexpr int kShortEnd = 4;
}  // namespace

// kShortEnd is a zero-based index, so 4 refers to Melee_5 in the light chain and Heavy_4 in the
// heavy one.
EntityBase::EntityBase() : lightChain(kLightChain, kShortEnd), heavyChain(kHeavyChain, kShortEnd) {}

void EntityBase::Awake() {
  // An animator assigned beforehand is kept.
  if (!anim) anim = gameObject()->GetComponentInChildren<engine::Animator>(true);
}

void EntityBase::OnDisable() {
  // Deactivating the object ends the cooldown routines before they restore the flags;
  // a pooled fighter coming back must not find its chains locked for good.
  if (!gameObject()->activeInHierarchy()) {
    // Disabling only this component leaves the flags alone, because the object is then still
    // active and the rest is not cut short.
    lightChain.ready = true;
    heavyChain.ready = true;
  }
}

// Without an animator no state exists, so a chain is told that every state it asks about is
// missing.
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

// With the flag clear, "OnHit" is returned and the flag becomes set; the next call returns
// "OnHit_Alt" and clears it again. Each reaction has its own flag, so a launch does not disturb
// the hit sequence.
std::string EntityBase::Alternate(const std::string& state, bool& flag) {
  bool wasSet = flag;
  flag = !flag;
  return wasSet ? state + "_Alt" : state;
}

// Resets only the position. A chain that is resting stays locked until Rest finishes.
void EntityBase::ResetChains() {
  lightChain.index = 0;
  heavyChain.index = 0;
}

void EntityBase::CloseAttackWindows() {
  // The search is made once, and a miss is remembered too, so a helper added after the first hit
  // or death is not found.
  if (!castColliderHelpLooked_) {
    castColliderHelpLooked_ = true;
    // Looked up at the first hit, which comes in the thick of a fight: the search builds no list.
    static const std::string kHelper = "AnimatorCastColliderHelp";
    if (const engine::TypeInfo* type = engine::FindType(kHelper))
      castColliderHelp_ = gameObject()->GetComponentInChildren(*type, true);
  }
  if (castColliderHelp_) engine::CallMethod(*castColliderHelp_, "CloseAll");
}

void EntityBase::PlayBlockAnim() {
  Play(blockStateID);
  SetBlockBool(true);
}

// Leaves the chains alone, unlike the launch, hit and grab reactions: blocking a blow does not
// cost the fighter its combo position.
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
  // Plays on layer 1, so GetIsInState, which looks at layer 0, does not see this state.
  Play(Alternate("Grab_Attack", isEmptyGrabAttack), 1);
}

void EntityBase::PlayOnHitAnim() {
  // A fighter struck in mid-swing must not keep dealing damage, so its attack windows are closed
  // before the hit state replaces the attack.
  CloseAttackWindows();
  // The index is set before Play so that the hit state starts with the new value.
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

void EntityBase::PlayLightMeleeAttack() { PlayChain(lightChain, LcomboCDtimer); }

void EntityBase::PlayHeavyMeleeAttack() { PlayChain(heavyChain, HcomboCDtimer); }

void EntityBase::PlayChain(ComboChain& chain, float restTime) {
  // Both chains are asked for with the same trigger.
  if (anim) anim->ResetTrigger("LightAttack");
  // Presses during the rest are dropped, not queued, and the chain does not advance.
  if (!chain.ready) return;
  const ComboChain::Step step = chain.Take([this](const std::string& state) { return GetHasState(state); });
  Play(step.state);
  // The last step is still played in full; the rest only blocks the presses that follow it.
  if (step.ends) StartCoroutine(Rest(chain, restTime));
}

// Works on the caller's chain by reference, so the chain must outlive the routine. Both chains are
// members of the component that starts it.
engine::Routine EntityBase::Rest(ComboChain& chain, float restTime) {
  chain.ready = false;
  co_await engine::WaitForSeconds(restTime);
  chain.ready = true;
}

void EntityBase::Bind() {
  engine::RegisterType<EntityBase, engine::Component>("EntityBase")
      .Field("movementAmountID", &EntityBase::movementAmountID)
      .Field("inAirBoolID", &EntityBase::inAirBoolID)
      .Field("hitIndexId", &EntityBase::hitIndexId)
      .Field("deathIndexID", &EntityBase::deathIndexID)
      .Field("inAirStateID", &EntityBase::inAirStateID)
      .Field("keepInAirStateID", &EntityBase::keepInAirStateID)
      .Field("onHitStateID", &EntityBase::onHitStateID)
      .Field("onDeathStateID", &EntityBase::onDeathStateID)
      .Field("defaultMeleeStateID", &EntityBase::defaultMeleeStateID)
      .Field("blockStateID", &EntityBase::blockStateID)
      .Field("blockReactID", &EntityBase::blockReactID)
      .Field("LcomboCDtimer", &EntityBase::LcomboCDtimer)  // seconds >= 0 the light chain rests after its last step
      .Field("HcomboCDtimer", &EntityBase::HcomboCDtimer)  // seconds >= 0 the heavy chain rests after its last step
      .Method("SetMovementAmount", &EntityBase::SetMovementAmount)
      .Method("PlayBlockAnim", &EntityBase::PlayBlockAnim)
      .Method("PlayBlockReactAnim", &EntityBase::PlayBlockReactAnim)
      .Method("PlayLaunchAirAnim", &EntityBase::PlayLaunchAirAnim)
      .Method("PlayKeepInAirAnim", &EntityBase::PlayKeepInAirAnim)
      .Method("PlayGrabHitAnim", &EntityBase::PlayGrabHitAnim)
      .Method("PlayOnHitAnim", &EntityBase::PlayOnHitAnim)
      .Method("PlayOnDeathAnim", &EntityBase::PlayOnDeathAnim)
      .Method("PlayState", &EntityBase::PlayState)
      .Method("PlayLightMeleeAttack", &EntityBase::PlayLightMeleeAttack)
      .Method("PlayHeavyMeleeAttack", &EntityBase::PlayHeavyMeleeAttack);
}

}  // namespace game
