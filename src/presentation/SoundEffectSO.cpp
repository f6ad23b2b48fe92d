#include "presentation/SoundEffectSO.h"

#include "platform/audio/AudioClip.h"
#include "platform/reflect/Field.h"

namespace game {

void SoundEffectSO::Bind() {
  engine::RegisterType<SoundEffectSO, engine::DataAsset>("SoundEffectSO")
      .Field("audioClip", &SoundEffectSO::audioClip)
      .Field("Volume", &SoundEffectSO::Volume)                     // 0..1, times the effects option
      .Field("Pitch", &SoundEffectSO::Pitch)                       // playback speed, 1 as recorded
      .Field("playTime", &SoundEffectSO::playTime)                 // seconds
      .Field("customStartTime", &SoundEffectSO::customStartTime);  // seconds
}

}  // namespace game
