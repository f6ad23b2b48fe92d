/*
 * Ties the audio enum, components and clip assets to their names in the type registry, binding
 * field names to member pointers and "Play" and "Stop" to the calls themselves.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SynthMusic.h"
#include "platform/audio/SynthSound.h"
#include "platform/core/Type.h"
#include "platform/reflect/Field.h"

namespace engine {

void RegisterAudioTypes() {
  // These numbers repeat the enumerators of AudioRolloffMode, so the two lists have to change
  // together.
  RegisterEnum<AudioRolloffMode>({{"Logarithmic", 0}, {"Linear", 1}});
  RegisterType<AudioSource, Component>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)  // 0..1
      .Field("pitch", &AudioSource::pitch)    // 0.01..8
      .Field("loop", &AudioSource::loop)
      .Field("mute", &AudioSource::mute)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("spatialBlend", &AudioSource::spatialBlend)  // 0 flat .. 1 positional
      .Field("rolloffMode", &AudioSource::rolloffMode)
      .Field("minDistance", &AudioSource::minDistance)  // metres
      .Field("maxDistance", &AudioSource::maxDistance)  // metres
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
  RegisterType<AudioListener, Component>("AudioListener");
  // AudioClip is registered ahead of SynthSound and SynthMusic, which both name it as their base.
  RegisterType<AudioClip, DataAsset>("AudioClip");
  RegisterType<SynthSound, AudioClip>("SynthSound");
  RegisterType<SynthMusic, AudioClip>("SynthMusic");
}

}  // namespace engine
