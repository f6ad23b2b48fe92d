// SynthSound: a sound effect asset described as a synthesiser patch and
// rendered to its clip's samples when loaded.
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

  /// Reads the patch (problems name the fields) and synthesises the samples.
  static std::unique_ptr<SynthSound> FromJson(const nlohmann::json& json, const std::string& id,
                                              synth::Problems& problems);
  /// Renders `patch` into the clip's samples.
  void Synthesise();
  void OnLoaded() override { Synthesise(); }
};

}  // namespace engine
