#include "platform/audio/SynthSound.h"

#include <nlohmann/json.hpp>

#include "platform/audio/SoundCache.h"

namespace engine {

std::unique_ptr<SynthSound> SynthSound::FromJson(const nlohmann::json& json, const std::string& id,
                                                 synth::Problems& problems) {
  auto sound = CreateAsset<SynthSound>(id);
  synth::PatchFromJson(json, sound->patch, problems, "", {"type", "description"});
  if (auto it = json.find("description"); it != json.end() && it->is_string()) sound->description = *it;
  sound->OnLoaded();
  return sound;
}

SynthSound::~SynthSound() { CancelDeferred(); }

void SynthSound::Synthesise() {
  SetSamples(synth::Render(patch, frequency), frequency);
  // A patch made to loop says so with explicit loop points over the whole clip.
  loopStart = 0;
  loopEnd = patch.loop && patch.duration > 0 ? sampleCount() : 0;
}

void SynthSound::OnLoaded() {
  const auto length = int64_t(synth::RenderedLength(patch, frequency));
  loopStart = 0;
  loopEnd = patch.loop && patch.duration > 0 ? length : 0;
  DeferSamples(length);
}

void SynthSound::RenderDeferred() {
  samples = sound_cache::RenderCached(patch, frequency);
  // A cached file of another length would break the length everything was told.
  samples.resize(size_t(deferredLength_), 0.f);
}

}  // namespace engine
