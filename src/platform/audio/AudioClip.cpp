#include "platform/audio/AudioClip.h"

#include "platform/audio/AudioDevice.h"

namespace engine {

AudioClip::~AudioClip() {
  // Sources that still play this clip must let go of it before its samples vanish.
  if (AudioDevice* device = AudioDevice::Get()) device->ForgetClip(this);
}

std::unique_ptr<AudioClip> AudioClip::Create(const std::string& name, std::vector<float> samples, int frequency) {
  auto clip = CreateAsset<AudioClip>(name);
  clip->samples = std::move(samples);
  clip->frequency = frequency;
  return clip;
}

void AudioClip::SetSamples(std::vector<float> newSamples, int newFrequency) {
  if (AudioDevice* device = AudioDevice::Get()) device->ForgetClip(this);
  samples = std::move(newSamples);
  frequency = newFrequency;
}

}  // namespace engine
