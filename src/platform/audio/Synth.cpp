#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::synth {
namespace {

constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Removes most aliasing from the jumps of square and saw waves.
float PolyBlep(float phase, float step) {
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

struct NoiseSource {
  uint32_t state;
  explicit NoiseSource(uint32_t seed) : state(seed ? seed * 2654435761u : 0x9e3779b9u) {}
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(state) / 2147483648.f - 1.f;
  }
};

// Topology-preserving state-variable filter: stable at any cutoff below Nyquist.
class SvFilter {
 public:
  void SetCutoff(float hz, float q, int rate) {
    hz = std::clamp(hz, 10.f, 0.45f * float(rate));
    const float g = std::tan(std::numbers::pi_v<float> * hz / float(rate));
    k_ = 1.f / std::max(q, 0.1f);
    a1_ = 1.f / (1.f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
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

float CutoffAt(const Filter& f, float t, float length, float ratio) {
  float hz = f.cutoff;
  if (f.cutoffEnd > 0 && length > 0 && f.cutoff > 0)
    hz = f.cutoff * std::pow(f.cutoffEnd / f.cutoff, std::min(t / length, 1.f));
  if (f.lfoRate > 0 && f.lfoDepth != 0) hz *= std::exp2(f.lfoDepth * std::sin(kTwoPi * f.lfoRate * t));
  if (f.keyTrack) hz *= ratio;
  return hz;
}

// Filters `samples` in place over `length` seconds of sweep.
void RunFilter(const Filter& f, float ratio, int rate, float length, float* samples, size_t n) {
  if (f.type == FilterType::None) return;
  SvFilter filter;
  const float q = Finite(f.resonance, 0.707f);
  for (size_t i = 0; i < n; ++i) {
    // Coefficients change slowly; refreshing them every few samples keeps sweeps smooth and cheap.
    if ((i & 7) == 0) filter.SetCutoff(CutoffAt(f, float(i) / float(rate), length, ratio), q, rate);
    samples[i] = filter.Process(f.type, samples[i]);
  }
}

float Drive(float x, float drive) {
  if (drive <= 0) return x;
  const float k = 1.f + std::min(drive, 1.f) * 9.f;
  return std::tanh(x * k) / std::tanh(k);
}

// Renders one layer (its delay excluded) into `out`, which holds its whole length.
void RenderLayer(const Layer& layer, float ratio, float gate, float velocity, int rate, std::vector<float>& out) {
  Envelope env = layer.envelope;
  if (gate >= 0) env.length = gate;
  const float total = std::clamp(Finite(env.total(), 0.f), 0.f, kMaxSeconds);
  const size_t n = size_t(total * float(rate));
  out.assign(n, 0.f);
  if (n == 0) return;

  const float pitch = layer.fixed ? 1.f : ratio;
  const float f0 = std::max(0.f, Finite(layer.frequency, 0.f)) * pitch * std::exp2(layer.detune / 1200.f);
  const float f1 = layer.sweepTo > 0 ? layer.sweepTo * pitch * std::exp2(layer.detune / 1200.f) : f0;
  const float sweepTime = layer.sweepTime > 0 ? layer.sweepTime : std::max(env.releaseStart(), 1e-3f);
  const float duty = std::clamp(layer.duty, 0.01f, 0.99f);
  NoiseSource noise(layer.seed);
  float phase = 0.f, held = noise.Next();
  const float nyquist = 0.5f * float(rate);

  for (size_t i = 0; i < n; ++i) {
    const float t = float(i) / float(rate);
    float f = f0;
    if (f1 != f0) {
      const float x = std::min(t / sweepTime, 1.f);
      f = layer.sweepLinear || f0 <= 0 ? f0 + (f1 - f0) * x : f0 * std::pow(f1 / f0, x);
    }
    if (layer.vibratoRate > 0 && layer.vibratoDepth != 0)
      f *= std::exp2(layer.vibratoDepth / 12.f * std::sin(kTwoPi * layer.vibratoRate * t));
    f = std::min(f, nyquist * 0.98f);
    const float step = f / float(rate);

    float v = 0.f;
    switch (layer.wave) {
      case Wave::Sine:
        v = std::sin(kTwoPi * phase);
        break;
      case Wave::Square:
        v = (phase < duty ? 1.f : -1.f) + PolyBlep(phase, std::max(step, 1e-6f)) -
            PolyBlep(std::fmod(phase + 1.f - duty, 1.f), std::max(step, 1e-6f));
        break;
      case Wave::Saw:
        v = 2.f * phase - 1.f - PolyBlep(phase, std::max(step, 1e-6f));
        break;
      case Wave::Triangle:
        v = 1.f - 4.f * std::abs(phase - 0.5f);
        break;
      case Wave::Noise:
        if (f <= 0) {
          v = noise.Next();
        } else {
          if (phase + step >= 1.f) held = noise.Next();
          v = held;
        }
        break;
    }
    phase += step;
    if (phase >= 1.f) phase -= std::floor(phase);
    out[i] = Drive(v, layer.drive);
  }

  RunFilter(layer.filter, ratio, rate, total, out.data(), n);

  const float gain = Finite(layer.gain, 0.f) * velocity;
  for (size_t i = 0; i < n; ++i) {
    const float t = float(i) / float(rate);
    float amp = env.LevelAt(t) * gain;
    if (layer.tremoloRate > 0 && layer.tremoloDepth > 0)
      amp *= 1.f - std::min(layer.tremoloDepth, 1.f) * (0.5f + 0.5f * std::sin(kTwoPi * layer.tremoloRate * t));
    out[i] *= amp;
  }
}

void MixLayers(const Patch& patch, float ratio, float gate, float velocity, int rate, std::vector<float>& out,
               size_t offset) {
  std::vector<float> layerSamples;
  for (const Layer& layer : patch.layers) {
    RenderLayer(layer, ratio, gate, velocity, rate, layerSamples);
    const size_t start = offset + size_t(std::clamp(Finite(layer.delay, 0.f), 0.f, kMaxSeconds) * float(rate));
    if (out.size() < start + layerSamples.size()) out.resize(start + layerSamples.size(), 0.f);
    for (size_t i = 0; i < layerSamples.size(); ++i) out[start + i] += layerSamples[i];
  }
}

}  // namespace

float Envelope::LevelAt(float t) const {
  const float a = std::max(attack, 0.f), h = std::max(hold, 0.f), d = std::max(decay, 0.f);
  const float s = std::clamp(sustain, 0.f, 1.f), c = std::max(curve, 0.1f);
  auto before = [&](float x) {
    if (x < a) return x / a;
    x -= a;
    if (x < h) return 1.f;
    x -= h;
    if (x < d) return s + (1.f - s) * std::pow(1.f - x / d, c);
    return s;
  };
  const float r0 = releaseStart();
  if (t < r0) return before(t);
  const float r = std::max(release, 0.f);
  if (r <= 0 || t >= r0 + r) return 0.f;
  return before(r0) * std::pow(1.f - (t - r0) / r, c);
}

void ApplyEcho(const Echo& echo, int rate, std::vector<float>& samples) {
  if (echo.delay <= 0 || echo.mix <= 0 || samples.empty()) return;
  const size_t d = std::max<size_t>(1, size_t(std::min(echo.delay, 5.f) * float(rate)));
  const float fb = std::clamp(echo.feedback, 0.f, 0.95f);
  // The tail lasts until the repeats fall below -60 dB.
  const int repeats = fb > 0 ? std::clamp(int(std::ceil(std::log(0.001f) / std::log(fb))), 1, 64) : 1;
  const size_t dry = samples.size();
  samples.resize(dry + d * size_t(repeats), 0.f);
  std::vector<float> line(samples.size(), 0.f);
  for (size_t i = 0; i < samples.size(); ++i) {
    const float in = i < dry ? samples[i] : 0.f;
    const float delayed = i >= d ? line[i - d] : 0.f;
    line[i] = in + delayed * fb;
    samples[i] = in + delayed * echo.mix;
  }
}

void RemoveDC(std::vector<float>& samples, int rate) {
  // One-pole high-pass near 12 Hz.
  const float r = 1.f - kTwoPi * 12.f / float(rate);
  float x1 = 0, y1 = 0;
  for (float& s : samples) {
    const float y = s - x1 + r * y1;
    x1 = s;
    y1 = y;
    s = y;
  }
}

void Normalize(std::vector<float>& samples, float peak) {
  float top = 0;
  for (float s : samples) top = std::max(top, std::abs(s));
  if (top < 1e-6f || peak <= 0) return;
  const float k = std::min(peak, 1.f) / top;
  for (float& s : samples) s *= k;
}

std::vector<float> Render(const Patch& patch, int rate) {
  std::vector<float> out;
  MixLayers(patch, 1.f, -1.f, 1.f, rate, out, 0);
  const float duration = std::min(Finite(patch.duration, -1.f), kMaxSeconds);
  const bool loop = patch.loop && duration > 0;
  const size_t body = duration > 0 ? size_t(duration * float(rate)) : out.size();
  const size_t fade = loop ? std::min(body / 2, size_t(std::max(patch.crossfade, 0.001f) * float(rate))) : 0;
  if (out.size() < body + fade) out.resize(body + fade, 0.f);

  const float length = float(out.size()) / float(rate);
  RunFilter(patch.filter, 1.f, rate, length, out.data(), out.size());
  ApplyEcho(patch.echo, rate, out);
  if (!loop && duration <= 0) {
    // Drop the silent tail the echo may leave.
    size_t end = out.size();
    while (end > 0 && std::abs(out[end - 1]) < 1e-5f) --end;
    out.resize(end);
  }
  for (float& s : out) s *= Finite(patch.gain, 1.f);

  if (loop) {
    // Fold what rings past the loop point back over the start, crossfaded with equal power.
    for (size_t i = 0; i < fade && body + i < out.size(); ++i) {
      const float x = float(i) / float(fade);
      out[i] = out[i] * std::sqrt(x) + out[body + i] * std::sqrt(1.f - x);
    }
    out.resize(body);
  } else if (duration > 0) {
    out.resize(body, 0.f);
  }
  RemoveDC(out, rate);
  if (patch.normalize > 0) Normalize(out, patch.normalize);
  if (!loop) {
    // A few milliseconds of fade so a cut-off sound never ends in a click.
    const size_t tail = std::min(out.size(), size_t(0.004f * float(rate)));
    for (size_t i = 0; i < tail; ++i) out[out.size() - 1 - i] *= float(i) / float(tail);
  }
  for (float& s : out) s = std::clamp(Finite(s, 0.f), -1.f, 1.f);
  return out;
}

void RenderNote(const Patch& instrument, float ratio, float gate, float velocity, int rate, std::vector<float>& out,
                size_t offset) {
  std::vector<float> note;
  MixLayers(instrument, ratio, gate, velocity, rate, note, 0);
  if (instrument.filter.type != FilterType::None)
    RunFilter(instrument.filter, ratio, rate, float(note.size()) / float(rate), note.data(), note.size());
  ApplyEcho(instrument.echo, rate, note);
  const float gain = Finite(instrument.gain, 1.f);
  if (out.size() < offset + note.size()) out.resize(offset + note.size(), 0.f);
  for (size_t i = 0; i < note.size(); ++i) out[offset + i] += note[i] * gain;
}

float NoteFrequency(const char* s, size_t n) {
  if (n < 2) return 0.f;
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const char letter = char(s[0] & ~0x20);
  if (letter < 'A' || letter > 'G') return 0.f;
  int semitone = kSemitone[letter - 'A'];
  size_t i = 1;
  if (s[i] == '#')
    ++semitone, ++i;
  else if (s[i] == 'b')
    --semitone, ++i;
  if (i >= n) return 0.f;
  bool negative = s[i] == '-';
  if (negative) ++i;
  if (i >= n) return 0.f;
  int octave = 0;
  for (; i < n; ++i) {
    if (s[i] < '0' || s[i] > '9') return 0.f;
    octave = octave * 10 + (s[i] - '0');
    if (octave > 10) return 0.f;
  }
  if (negative) octave = -octave;
  const int midi = 12 * (octave + 1) + semitone;
  return 440.f * std::exp2(float(midi - 69) / 12.f);
}

}  // namespace engine::synth
