/*
 * Gathers the reflection registration of the sound, hit effect, ragdoll and dismemberment types
 * into one call. Each type describes its own fields in its Bind, so a new type needs its header
 * included here and its Bind added to the list below.
 */
#include "presentation/PresentationTypes.h"

#include "presentation/AmbientSoundSource.h"
#include "presentation/AnimatorSoundHelper.h"
#include "presentation/AnimatorVisualHelper.h"
#include "presentation/CharacterLook.h"
#include "presentation/Detachable.h"
#include "presentation/DetachableHandler.h"
#include "presentation/EntityEffects.h"
#include "presentation/MusicTrackSO.h"
#include "presentation/RagdollHandling.h"
#include "presentation/SoundEffectSO.h"
#include "presentation/SoundManager.h"
#include "presentation/StupidSoundManager.h"

namespace game {

void RegisterPresentationTypes() {
  SoundEffectSO::Bind();
  MusicTrackSO::Bind();
  SoundManager::Bind();
  AnimatorSoundHelper::Bind();
  StupidSoundManager::Bind();
  AmbientSoundSource::Bind();
  EntityEffects::Bind();
  AnimatorVisualHelper::Bind();
  RagdollHandling::Bind();
  DetachableHandler::Bind();
  Detachable::Bind();
  CharacterLook::Bind();
}

}  // namespace game
