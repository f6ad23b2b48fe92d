// The sounds a fighter's animation clips call by name: footsteps, rolls,
// weapon whooshes, landings, blasts.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "presentation/SoundManager.h"

namespace game {

class SoundEffectSO;

class AnimatorSoundHelper : public engine::Component {
 public:
  static void Bind();

  // Set in Start from the shared instance.
  engine::Ptr<SoundManager> sm;
  // Where footsteps and rolls sound; may be left unset.
  engine::Ptr<engine::Transform> footPos;
  SoundEffectSO* rollSFX = nullptr;
  // Where the sword and fist whooshes sound; may be left unset.
  engine::Ptr<engine::Transform> centralPos;
  // One entry is drawn at random for each swing, so a repeated entry is heard more often. An empty
  // list makes no sound.
  std::vector<SoundEffectSO*> swordWooshs;
  std::vector<SoundEffectSO*> fistWooshs;

  void Start() override;

  void PlayFootStep();
  void PlayParryStartUp();
  void PlayRoll();
  void PlaySwordWoosh();
  void PlayMeleeWoosh();
  void PlayLand();
  void PlayCannonBlasts();
  void PlayGSExplosion();
  void PlayRangedWoosh();

 private:
  engine::Vector3 At(const engine::Ptr<engine::Transform>& t) const;
  void PlayOneOf(const std::vector<SoundEffectSO*>& variants);
};

}  // namespace game
