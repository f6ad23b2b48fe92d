// The synthesiser's voices: a filter run, a layer and a note, each rendered a
// sample at a time. Whole sounds run them to their end; streamed music keeps the
// notes that sound now and asks each for the next piece, holding no samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/Synth.h"

namespace engine::synth {

float Finite(float v, float fallback);

/// Topology-preserving state-variable filter: stable at any cutoff below Nyquist.
class SvFilter {
 public:
  void SetCutoff(float hz, float q, int rate);
  float Process(FilterType type, float v0) {
    const float v3 = v0 - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.f * v1 - ic1_;
    ic2_ = 2.f * v2 - ic2_;
    switch (type) {
      case FilterType::LowPass:
        return v2;
      case FilterType::HighPass:
        return v0 - k_ * v1 - v2;
      case FilterType::BandPass:
        return v1;
      case FilterType::None:
        break;
    }
    return v0;
  }

 private:
  float k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

/// A filter over a sound `lengthSeconds` long, its cutoff following the filter's
/// sweep and wobble (and the note's pitch `ratio` when it tracks the key).
class FilterRun {
 public:
  void Start(const Filter& filter, float ratio, int rate, float lengthSeconds);
  float Process(float x) {
    if (filter_->type == FilterType::None) return x;
    // Coefficients change slowly; refreshing them every few samples keeps sweeps smooth and cheap.
    if ((at_ & 7) == 0) Refresh();
    ++at_;
    return sv_.Process(filter_->type, x);
  }

 private:
  void Refresh();
  const Filter* filter_ = nullptr;
  SvFilter sv_;
  float ratio_ = 1, q_ = 0.707f, length_ = 0;
  int rate_ = 44100;
  uint32_t at_ = 0;
};

/// One layer of a note: oscillator, drive, filter, envelope and tremolo.
class LayerVoice {
 public:
  /// Pitch scaled by `ratio` (unless the layer is fixed), held for `gate` seconds
  /// when >= 0 (else the envelope's own length), at `velocity`.
  void Start(const Layer& layer, float ratio, float gate, float velocity, int rate);
  /// Samples, its delay excluded.
  size_t length() const { return length_; }
  /// The next sample; call at most length() times.
  float Next();

 private:
  const Layer* layer_ = nullptr;
  Envelope env_;
  FilterRun filter_;
  uint32_t noise_ = 0;
  float f0_ = 0, f1_ = 0, sweepTime_ = 1, duty_ = 0.5f, phase_ = 0, held_ = 0, gain_ = 0;
  int rate_ = 44100;
  size_t length_ = 0, at_ = 0;
};

/// A note of an instrument: its layers after their delays, then the instrument's
/// filter. Not its echo and gain: a song applies those to all of an instrument's
/// notes at once.
class NoteVoice {
 public:
  void Start(const Patch& instrument, float ratio, float gate, float velocity, int rate);
  /// Room for instruments of up to `layers` layers, so that Start allocates nothing.
  void Reserve(size_t layers) {
    layers_.reserve(layers);
    delays_.reserve(layers);
  }
  /// Samples from the start to the last layer's end.
  int64_t length() const { return length_; }
  /// Samples made so far.
  int64_t position() const { return at_; }
  /// Adds the next `n` samples (fewer at the note's end) into `out`, each times `gain`.
  void Mix(float* out, size_t n, float gain);

 private:
  std::vector<LayerVoice> layers_;
  std::vector<int64_t> delays_;
  FilterRun filter_;
  int64_t length_ = 0, at_ = 0;
};

/// A feedback echo applied a sample at a time (ApplyEcho's, without its tail).
class EchoLine {
 public:
  void Start(const Echo& echo, int rate);
  float Process(float x) {
    if (line_.empty()) return x;
    const float delayed = line_[at_];
    line_[at_] = x + delayed * feedback_;
    if (++at_ == line_.size()) at_ = 0;
    return x + delayed * mix_;
  }

 private:
  std::vector<float> line_;
  size_t at_ = 0;
  float feedback_ = 0, mix_ = 0;
};

}  // namespace engine::synth
