// Registers the audio service's component and asset types by name.
#pragma once

namespace engine {

/// AudioSource, AudioListener, AudioClip, SynthSound, SynthMusic and their named methods.
void RegisterAudioTypes();

}  // namespace engine
