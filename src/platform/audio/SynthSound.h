// SynthSound: a sound effect asset described as a synthesiser patch and
// rendered to its clip's samples when first needed (see AudioClip), or read
// back from the sound cache when an earlier run made the same sound.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"
#include "platform/audio/SynthJson.h"

namespace engine {

class SynthSound : public AudioClip {
 public:
  synth::Patch patch;
  /// A designer note; the game does not read it.
  std::string description;

  SynthSound() = default;
  SynthSound(const SynthSound&) = default;
  ~SynthSound() override;

  /// Reads the patch (problems name the fields); the samples follow on first need.
  static std::unique_ptr<SynthSound> FromJson(const nlohmann::json& json, const std::string& id,
                                              synth::Problems& problems);
  /// Renders `patch` into the clip's samples now.
  void Synthesise();
  /// Sets the length and loop points from the patch; the samples follow on the worker.
  void OnLoaded() override;

 private:
  void RenderDeferred() override;
};

}  // namespace engine
