// What the fighter model and combat ask of the libraries built above them:
// visuals, sound, options, the shield and the player/enemy role. Each hook is a
// small interface owned here; the class that fills it (EntityEffects,
// SoundManager, SettingsManager, ShieldCastCollider, EntityController...)
// derives from it, and callers reach it by a cast of the component they hold,
// so nothing here names those classes.
#pragma once

#include "core/CastType.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Type.h"

namespace game {

class AbilitySO;
class AugmentSO;

/// The hook `Hook` of the component `p` refers to, or null when it fills none.
template <class Hook, class T>
Hook* HookOf(const engine::Ptr<T>& p) {
  return dynamic_cast<Hook*>(p.object());
}

/// The component filling `hook` as a Ptr of its class T (which need only be declared).
template <class T, class Hook>
engine::Ptr<T> PtrOfHook(Hook* hook) {
  return engine::PtrByType<T>(dynamic_cast<engine::Object*>(hook));
}

/// Hit flashes and decals on a fighter's model.
class FighterHitVisuals {
 public:
  virtual ~FighterHitVisuals() = default;
  virtual void DoOnHitHealthVisual() = 0;
  virtual void DoOnHitShieldVisual() = 0;
  virtual void SpawnDecal() = 0;
  /// The hit volume that last hit this fighter.
  virtual void SetHitter(engine::Transform* hitter) = 0;
};

/// The body of a fighter's model: whether it bleeds, and its ragdoll.
class FighterBody {
 public:
  virtual ~FighterBody() = default;
  virtual bool IsBloody() const = 0;
  /// Switches to ragdoll and throws the body along `direction` with `force`.
  virtual void ThrowRagdoll(float force, engine::Vector3 direction) = 0;
};

/// Cast visuals on a fighter's animated model.
class FighterCastVisuals {
 public:
  virtual ~FighterCastVisuals() = default;
  virtual void DoGroundCastFX() = 0;
  virtual void CloseParryVisual() = 0;
  /// Hides the long-cast visual, if there is one.
  virtual void HideLongCastVisual() = 0;
};

/// The scene's fight sounds; the newest sound manager registers itself.
class FighterSounds {
 public:
  virtual ~FighterSounds() = default;
  virtual void PlayOnHitBody(engine::Vector3 pos) = 0;
  virtual void PlayOnHitShield(engine::Vector3 pos) = 0;
  virtual void PlayOnHitBlock(engine::Vector3 pos) = 0;
  virtual void PlayOnGore(engine::Vector3 pos) = 0;
  virtual void PlayOnParry(engine::Vector3 pos) = 0;
  virtual void PlayRangedSpawn(engine::Vector3 pos) = 0;

  /// The current sound manager, or null when the scene has none.
  static FighterSounds* Current() { return dynamic_cast<FighterSounds*>(current_.get()); }
  static void MakeCurrent(engine::Component* sounds) { current_ = sounds; }

 private:
  static inline engine::Ptr<engine::Component> current_;
};

/// The options fighters read; the newest settings manager registers itself.
class FighterOptions {
 public:
  virtual ~FighterOptions() = default;
  virtual bool GoreOn() const = 0;

  /// Gore is off without a settings manager.
  static bool Gore() {
    auto* options = dynamic_cast<FighterOptions*>(current_.get());
    return options && options->GoreOn();
  }
  static void MakeCurrent(engine::Component* options) { current_ = options; }

 private:
  static inline engine::Ptr<engine::Component> current_;
};

/// A fighter's shield volume.
class FighterShield {
 public:
  virtual ~FighterShield() = default;
  virtual void TurnOffShield() = 0;
  /// The last block cast switched it on; it may have been knocked down since.
  virtual bool IsSwitchedOn() const = 0;
  /// Lowers it and switches it off, as a block cast on a raised shield does.
  virtual void SwitchOff() = 0;
};

/// The player/enemy role of a fighter, set when it is assembled.
class FighterRole {
 public:
  virtual ~FighterRole() = default;
  virtual bool IsPlayerRole() const = 0;
};

/// The player's aim at its target, used when a cast starts.
class FighterAim {
 public:
  virtual ~FighterAim() = default;
  virtual void FaceTargetEnemy() = 0;
};

/// A fighter's casting: starts the cast an ability asks for.
class FighterCaster {
 public:
  virtual ~FighterCaster() = default;
  virtual void Cast(CastType castType, AbilitySO* ability, AugmentSO* augment) = 0;
};

/// Marks the player's mover, which enemies take as their target.
class PlayerMover {
 public:
  virtual ~PlayerMover() = default;
};

/// The pause menu: the keyboard and gamepad open it, the hit-stop stays out of its way.
class PauseControl {
 public:
  virtual ~PauseControl() = default;
  virtual void Pause() = 0;
  /// True while the pause menu holds the game.
  virtual bool IsPaused() const = 0;
};

/// Something a hit volume sets off when it touches it (an explosive prop).
class Interactable {
 public:
  virtual ~Interactable() = default;
  /// Reacts to a hit from `hitter`.
  virtual void DoShatterWithExplosion(engine::Transform* hitter) = 0;
};

}  // namespace game
