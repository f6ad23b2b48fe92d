/*
 * Turns a patch into sound one sample at a time. NoteVoice starts a LayerVoice for each layer; Mix
 * sums those that are sounding, passes the sum through the instrument's filter and adds it to the
 * caller's buffer. Start must come before Next or Mix, and the voices keep pointers to the patch's
 * layers and filters, so the patch must stay alive and in place while a note plays.
 */
#include "platform/audio/SynthVoice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::synth {
namespace {

constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

// Removes most aliasing from the jumps of square and saw waves.
float PolyBlep(float phase, float step) {
  // Corrects only the samples within one step of the wrap: phase 0.01 with step 0.04 gives t =
  // 0.25 and a correction of -0.5625.
  if (phase < step) {
    float t = phase / step;
    return t + t - t * t - 1.f;
  }
  if (phase > 1.f - step) {
    float t = (phase - 1.f) / step;
    return t * t + t + t + 1.f;
  }
  return 0.f;
}

// The xorshift in NextNoise would stay at zero forever, so seed 0 gets a constant; the odd
// multiplier never maps another seed to zero.
uint32_t NoiseSeed(uint32_t seed) { return seed ? seed * 2654435761u : 0x9e3779b9u; }
float NextNoise(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return float(state) / 2147483648.f - 1.f;
}

float CutoffAt(const Filter& f, float t, float length, float ratio) {
  float hz = f.cutoff;
  // The sweep is even in octaves: 8000 to 500 Hz passes 2000 Hz at half time, then stays at 500.
  if (f.cutoffEnd > 0 && length > 0 && f.cutoff > 0)
    hz = f.cutoff * std::pow(f.cutoffEnd / f.cutoff, std::min(t / length, 1.f));
  if (f.lfoRate > 0 && f.lfoDepth != 0) hz *= std::exp2(f.lfoDepth * std::sin(kTwoPi * f.lfoRate * t));
  if (f.keyTrack) hz *= ratio;
  return hz;
}

float Drive(float x, float drive) {
  if (drive <= 0) return x;
  const float k = 1.f + std::min(drive, 1.f) * 9.f;
  // Dividing by tanh(k) keeps an input of 1 at exactly 1, whatever the drive.
  return std::tanh(x * k) / std::tanh(k);
}

}  // namespace

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

void SvFilter::SetCutoff(float hz, float q, int rate) {
  // The tangent below runs away at half the sample rate, so the cutoff stops short of it.
  hz = std::clamp(hz, 10.f, 0.45f * float(rate));
  const float g = std::tan(std::numbers::pi_v<float> * hz / float(rate));
  k_ = 1.f / std::max(q, 0.1f);
  a1_ = 1.f / (1.f + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

void FilterRun::Start(const Filter& filter, float ratio, int rate, float lengthSeconds) {
  // Fresh filter state keeps a reused voice from ringing with its previous note; at_ = 0 makes the
  // first Process compute the coefficients.
  filter_ = &filter;
  sv_ = SvFilter();
  ratio_ = ratio;
  q_ = Finite(filter.resonance, 0.707f);
  length_ = lengthSeconds;
  rate_ = rate;
  at_ = 0;
}

void FilterRun::Refresh() { sv_.SetCutoff(CutoffAt(*filter_, float(at_) / float(rate_), length_, ratio_), q_, rate_); }

void LayerVoice::Start(const Layer& layer, float ratio, float gate, float velocity, int rate) {
  layer_ = &layer;
  rate_ = rate;
  env_ = layer.envelope;
  if (gate >= 0) env_.length = gate;
  const float total = std::clamp(Finite(env_.total(), 0.f), 0.f, kMaxSeconds);
  length_ = size_t(total * float(rate));
  at_ = 0;
  const float pitch = layer.fixed ? 1.f : ratio;
  f0_ = std::max(0.f, Finite(layer.frequency, 0.f)) * pitch * std::exp2(layer.detune / 1200.f);
  // Equal f0_ and f1_ mean no sweep, which Next tests for.
  f1_ = layer.sweepTo > 0 ? layer.sweepTo * pitch * std::exp2(layer.detune / 1200.f) : f0_;
  sweepTime_ = layer.sweepTime > 0 ? layer.sweepTime : std::max(env_.releaseStart(), 1e-3f);
  duty_ = std::clamp(layer.duty, 0.01f, 0.99f);
  noise_ = NoiseSeed(layer.seed);
  phase_ = 0.f;
  // Gives pitched noise a value to hold before its first wrap.
  held_ = NextNoise(noise_);
  gain_ = Finite(layer.gain, 0.f) * velocity;
  filter_.Start(layer.filter, ratio, rate, total);
}

float LayerVoice::Next() {
  const Layer& layer = *layer_;
  const float t = float(at_++) / float(rate_);
  float f = f0_;
  if (f1_ != f0_) {
    const float x = std::min(t / sweepTime_, 1.f);
    // The exponential sweep needs a start above zero; from 0 Hz it runs linearly, so 0 to 400 is
    // 200 halfway.
    f = layer.sweepLinear || f0_ <= 0 ? f0_ + (f1_ - f0_) * x : f0_ * std::pow(f1_ / f0_, x);
  }
  if (layer.vibratoRate > 0 && layer.vibratoDepth != 0)
    f *= std::exp2(layer.vibratoDepth / 12.f * std::sin(kTwoPi * layer.vibratoRate * t));
  f = std::min(f, 0.5f * float(rate_) * 0.98f);
  const float step = f / float(rate_);

  float v = 0.f;
  switch (layer.wave) {
    case Wave::Sine:
      v = std::sin(kTwoPi * phase_);
      break;
    case Wave::Square:
      // The second correction shifts the phase so that the falling edge at duty_ lands on 0, and
      // is subtracted because that edge goes down.
      v = (phase_ < duty_ ? 1.f : -1.f) + PolyBlep(phase_, std::max(step, 1e-6f)) -
          PolyBlep(std::fmod(phase_ + 1.f - duty_, 1.f), std::max(step, 1e-6f));
      break;
    case Wave::Saw:
      v = 2.f * phase_ - 1.f - PolyBlep(phase_, std::max(step, 1e-6f));
      break;
    case Wave::Triangle:
      v = 1.f - 4.f * std::abs(phase_ - 0.5f);
      break;
    case Wave::Noise:
      // Without a pitch each sample is new noise; with one, a value is held for a cycle, so 441 Hz
      // at 44100 holds it for about 100 samples.
      if (f <= 0) {
        v = NextNoise(noise_);
      } else {
        if (phase_ + step >= 1.f) held_ = NextNoise(noise_);
        v = held_;
      }
      break;
  }
  phase_ += step;
  if (phase_ >= 1.f) phase_ -= std::floor(phase_);

  const float filtered = filter_.Process(Drive(v, layer.drive));
  float amp = env_.LevelAt(t) * gain_;
  if (layer.tremoloRate > 0 && layer.tremoloDepth > 0)
    amp *= 1.f - std::min(layer.tremoloDepth, 1.f) * (0.5f + 0.5f * std::sin(kTwoPi * layer.tremoloRate * t));
  return filtered * amp;
}

void NoteVoice::Start(const Patch& instrument, float ratio, float gate, float velocity, int rate) {
  layers_.resize(instrument.layers.size());
  delays_.resize(instrument.layers.size());
  length_ = at_ = 0;
  for (size_t i = 0; i < layers_.size(); ++i) {
    const Layer& layer = instrument.layers[i];
    layers_[i].Start(layer, ratio, gate, velocity, rate);
    delays_[i] = int64_t(std::clamp(Finite(layer.delay, 0.f), 0.f, kMaxSeconds) * float(rate));
    // The note ends with its latest layer: 1000 samples undelayed and 500 delayed by 800 give
    // 1300.
    length_ = std::max(length_, delays_[i] + int64_t(layers_[i].length()));
  }
  // Started after the loop because its sweep spans the whole note, delays included.
  filter_.Start(instrument.filter, ratio, rate, float(length_) / float(rate));
}

void NoteVoice::Mix(float* out, size_t n, float gain) {
  // With 100 samples left and n = 512 only 100 are added; a finished note adds none.
  const size_t count = size_t(std::clamp<int64_t>(length_ - at_, 0, int64_t(n)));
  for (size_t k = 0; k < count; ++k, ++at_) {
    float s = 0.f;
    for (size_t i = 0; i < layers_.size(); ++i) {
      const int64_t j = at_ - delays_[i];
      // Keeps Next within its limit of length() calls and starts the layer's own clock when its
      // delay ends.
      if (j >= 0 && j < int64_t(layers_[i].length())) s += layers_[i].Next();
    }
    out[k] += filter_.Process(s) * gain;
  }
}

void EchoLine::Start(const Echo& echo, int rate) {
  line_.clear();
  at_ = 0;
  // An empty line makes Process pass its input through.
  if (echo.delay <= 0 || echo.mix <= 0) return;
  line_.assign(std::max<size_t>(1, size_t(std::min(echo.delay, 5.f) * float(rate))), 0.f);
  // Below 1, so repeats die away.
  feedback_ = std::clamp(echo.feedback, 0.f, 0.95f);
  mix_ = echo.mix;
}

}  // namespace engine::synth
