// One looping music track as designers set it.
#pragma once

#include <string>

#include "platform/core/DataAsset.h"

namespace engine {
class AudioClip;
}

namespace game {

class MusicTrackSO : public engine::DataAsset {
 public:
  static void Bind();

  bool UseDescription = false;
  std::string Description;
  float Volume = 0.5f;
  float Pitch = 1.f;
  engine::AudioClip* musicTrack = nullptr;
};

}  // namespace game
