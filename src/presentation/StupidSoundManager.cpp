/*
 * Switches a list of audio objects off and on through one scene-wide instance, skipping empty
 * entries.
 */
#include "presentation/StupidSoundManager.h"

#include "platform/core/Scene.h"
#include "platform/reflect/Field.h"

namespace game {

void StupidSoundManager::Bind() {
  engine::RegisterType<StupidSoundManager, engine::Component>("StupidSoundManager")
      .Field("audioSources", &StupidSoundManager::audioSources)
      .Method("ShutUp", &StupidSoundManager::ShutUp)
      .Method("UnShut", &StupidSoundManager::UnShut);
}

void StupidSoundManager::Awake() {
  if (Instance && Instance.get() != this) engine::Destroy(Instance.get());
  Instance = this;
}

void StupidSoundManager::OnDestroy() {
  // A replaced manager must not clear its successor's Instance.
  if (Instance.get() == this) Instance = nullptr;
}

void StupidSoundManager::ShutUp() {
  for (auto& go : audioSources)
    if (go) go->SetActive(false);
}

void StupidSoundManager::UnShut() {
  // Activates every live entry, even one that was inactive before ShutUp, as no earlier state is
  // kept.
  for (auto& go : audioSources)
    if (go) go->SetActive(true);
}

}  // namespace game
