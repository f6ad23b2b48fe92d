/*
 * Keeps the enabled listeners in one shared list in the order they were enabled, so when the front
 * one is disabled the next takes over.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>

namespace engine {

std::vector<AudioListener*>& AudioListener::Live() {
  static std::vector<AudioListener*> live;
  return live;
}

AudioListener* AudioListener::Current() { return Live().empty() ? nullptr : Live().front(); }

void AudioListener::OnEnable() { Live().push_back(this); }

void AudioListener::OnDisable() {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

}  // namespace engine
