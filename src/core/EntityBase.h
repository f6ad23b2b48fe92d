// EntityBase: the one place that drives a fighter's animation controller. It
// knows every state and parameter name the combat code plays, alternates each
// reaction with its "_Alt" twin, and runs the light and heavy melee chains with
// their cooldowns.
#pragma once

#include <string>
#include <string_view>

#include "core/ComboChain.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace game {

class EntityBase : public engine::Component {
 public:
  static void Bind();

  // Names the designer may change per fighter.
  std::string movementAmountID = "MovementAmount";  ///< float parameter
  std::string inAirBoolID = "InAir";                ///< bool parameter
  std::string hitIndexId = "HitIndex";              ///< float parameter
  std::string deathIndexID = "DeathIndex";          ///< float parameter
  std::string inAirStateID = "InAir";
  std::string keepInAirStateID = "KeepInAir";
  std::string onHitStateID = "OnHit";
  std::string onDeathStateID = "OnDeath";
  std::string defaultMeleeStateID = "Melee_1";
  std::string blockStateID = "Block_Hold";
  std::string blockReactID = "BlockReact";

  /// The controller, found on this object or below it when first active.
  engine::Ptr<engine::Animator> anim;

  // Alternation flags: set means the next play of that reaction uses its "_Alt" twin.
  bool isEmptyBlock = false;
  bool isEmptyAir = false;
  bool isEmptyHit = false;
  bool isEmptyLaunch = false;
  bool isEmptyGrabAttack = false;

  ComboChain lightChain;
  float LcomboCDtimer = 0.666f;  ///< seconds of scaled time the light chain rests
  ComboChain heavyChain;
  float HcomboCDtimer = 0.666f;  ///< seconds of scaled time the heavy chain rests

  EntityBase();

  void Awake() override;
  void OnDisable() override;

  /// Whether layer 0 of the controller has a state of that name.
  bool GetHasState(const std::string& statename) const;
  /// Whether the current state of layer 0 has that name.
  bool GetIsInState(std::string_view statename) const;

  void SetMovementAmount(float amount);
  void SetInAir(bool inAir);
  void SetBlockBool(bool state);

  void PlayBlockAnim();
  void PlayBlockReactAnim();
  void PlayLaunchAirAnim();
  void PlayKeepInAirAnim();
  void PlayGrabHitAnim();
  void PlayOnHitAnim();
  void PlayOnDeathAnim();
  /// Switches layer 0 to the named state at once.
  void PlayState(const std::string& stateID);

  void PlayLightMeleeAttack();
  void PlayHeavyMeleeAttack();

 private:
  /// Plays the chain's next step, and rests it for `restTime` when that step ends it.
  void PlayChain(ComboChain& chain, float restTime);
  static engine::Routine Rest(ComboChain& chain, float restTime);
  void Play(const std::string& state, int layer = 0);
  /// Reads the flag, inverts it, and names the "_Alt" twin when it was set.
  static std::string Alternate(const std::string& state, bool& flag);
  void ResetChains();
  void CloseAttackWindows();

  // The attack-window component lives in the combat layer, which builds on this one,
  // so it is found by its registered type and called by name.
  engine::Ptr<engine::Component> castColliderHelp_;
  bool castColliderHelpLooked_ = false;
};

}  // namespace game
