// AudioClip: mono PCM samples in memory, with optional loop points. Clips are
// data assets: they live as long as the program and are shared by plain pointer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/DataAsset.h"

namespace engine {

class AudioClip : public DataAsset {
 public:
  AudioClip() = default;
  AudioClip(const AudioClip&) = default;
  ~AudioClip() override;

  /// A clip that owns `samples` (mono, -1..1) at `frequency` samples per second.
  static std::unique_ptr<AudioClip> Create(const std::string& name, std::vector<float> samples, int frequency = 44100);

  /// Samples per second.
  int frequency = 44100;
  /// Mono samples in -1..1.
  std::vector<float> samples;
  /// Looping plays from the start, then repeats [loopStart, loopEnd) (in samples;
  /// loopEnd 0 means the end of the clip).
  int64_t loopStart = 0;
  int64_t loopEnd = 0;

  int64_t sampleCount() const { return int64_t(samples.size()); }
  /// Seconds.
  float length() const { return frequency > 0 ? float(samples.size()) / float(frequency) : 0.f; }
  int64_t LoopEndSample() const { return loopEnd > 0 && loopEnd <= sampleCount() ? loopEnd : sampleCount(); }
  int64_t LoopStartSample() const { return loopStart >= 0 && loopStart < LoopEndSample() ? loopStart : 0; }
  float loopStartTime() const { return frequency > 0 ? float(LoopStartSample()) / float(frequency) : 0.f; }
  float loopEndTime() const { return frequency > 0 ? float(LoopEndSample()) / float(frequency) : 0.f; }
  /// Replaces the samples; devices that uploaded the old ones drop their copies.
  void SetSamples(std::vector<float> newSamples, int newFrequency);
};

}  // namespace engine
