// One sound effect as designers set it: the clip and how it is played.
#pragma once

#include "platform/core/DataAsset.h"

namespace engine {
class AudioClip;
}

namespace game {

class SoundEffectSO : public engine::DataAsset {
 public:
  static void Bind();

  engine::AudioClip* audioClip = nullptr;
  float Volume = 0.5f;
  float Pitch = 1.f;
  /// Seconds the pooled audio object stays out; the effect is cut there.
  float playTime = 1.f;
  /// Seconds into the clip where playback starts.
  float customStartTime = 0.f;
};

}  // namespace game
