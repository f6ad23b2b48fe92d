#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SynthMusic.h"
#include "platform/audio/SynthSound.h"
#include "platform/core/Type.h"

namespace engine {

void RegisterAudioTypes() {
  RegisterType<AudioSource, Component>("AudioSource")
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
  RegisterType<AudioListener, Component>("AudioListener");
  RegisterType<AudioClip, DataAsset>("AudioClip");
  RegisterType<SynthSound, AudioClip>("SynthSound");
  RegisterType<SynthMusic, AudioClip>("SynthMusic");
}

}  // namespace engine
