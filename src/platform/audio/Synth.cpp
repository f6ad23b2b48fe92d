/*
 * Renders a patch to mono samples. Render mixes the layers, then filters, echoes and applies gain,
 * folds or cuts to the duration, removes DC, normalises, fades the end of a one-shot and clamps.
 * RenderedLength repeats the length arithmetic without making samples, so the two must change
 * together. Envelope levels and note names are worked out here as well.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/SynthVoice.h"

namespace engine::synth {
namespace {

constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

// Filters `samples` in place over `length` seconds of sweep.
void RunFilter(const Filter& f, float ratio, int rate, float length, float* samples, size_t n) {
  if (f.type == FilterType::None) return;
  FilterRun run;
  run.Start(f, ratio, rate, length);
  for (size_t i = 0; i < n; ++i) samples[i] = run.Process(samples[i]);
}

// Adds each layer at its own offset and grows the buffer to the furthest end. One voice serves all
// layers, restarted for each with the same arguments RenderedLength uses, so the lengths agree.
void MixLayers(const Patch& patch, int rate, std::vector<float>& out) {
  LayerVoice voice;
  for (const Layer& layer : patch.layers) {
    voice.Start(layer, 1.f, -1.f, 1.f, rate);
    // Clamped before the cast, because converting a negative float to size_t is undefined. A delay
    // of 0.5 s at 44100 Hz starts at sample 22050.
    const size_t start = size_t(std::clamp(Finite(layer.delay, 0.f), 0.f, kMaxSeconds) * float(rate));
    if (out.size() < start + voice.length()) out.resize(start + voice.length(), 0.f);
    for (size_t i = 0, n = voice.length(); i < n; ++i) out[start + i] += voice.Next();
  }
}

// x to the power c; the usual curves are whole powers, and multiplying is many
// times cheaper than pow on the per-sample path of every voice.
float Curve(float x, float c) {
  if (c == 2.f) return x * x;
  if (c == 1.f) return x;
  if (c == 3.f) return x * x * x;
  return std::pow(x, c);
}

}  // namespace

// The release scales whatever level was reached when it began, so one that starts during the
// attack does not jump. With attack 0.1, length 0.05, release 0.1 and curve 2, the level is 0.5 at
// 0.05 s and 0.5 * 0.25 = 0.125 at 0.1 s.
float Envelope::LevelAt(float t) const {
  const float a = std::max(attack, 0.f), h = std::max(hold, 0.f), d = std::max(decay, 0.f);
  const float s = std::clamp(sustain, 0.f, 1.f), c = std::max(curve, 0.1f);
  // From time 0 on, a stage of zero length fails its test and is skipped, so nothing divides by
  // zero.
  auto before = [&](float x) {
    if (x < a) return x / a;
    x -= a;
    if (x < h) return 1.f;
    x -= h;
    if (x < d) return s + (1.f - s) * Curve(1.f - x / d, c);
    return s;
  };
  const float r0 = releaseStart();
  if (t < r0) return before(t);
  const float r = std::max(release, 0.f);
  if (r <= 0 || t >= r0 + r) return 0.f;
  return before(r0) * Curve(1.f - (t - r0) / r, c);
}

namespace {
// At least one sample, so the echo reads only entries of its line that are already written.
size_t EchoDelay(const Echo& echo, int rate) {
  return std::max<size_t>(1, size_t(std::min(echo.delay, 5.f) * float(rate)));
}
// Samples an echo adds after a sound: until its repeats fall below -60 dB.
size_t EchoTail(const Echo& echo, int rate) {
  if (echo.delay <= 0 || echo.mix <= 0) return 0;
  const float fb = std::clamp(echo.feedback, 0.f, 0.95f);
  // Solves fb^n = 0.001 for n: feedback 0.5 gives 9.97, rounded up to 10 repeats. Feedback 0.95
  // would need 135 and is held to 64; zero feedback leaves a single repeat and keeps log(0) out.
  const int repeats = fb > 0 ? std::clamp(int(std::ceil(std::log(0.001f) / std::log(fb))), 1, 64) : 1;
  return EchoDelay(echo, rate) * size_t(repeats);
}
}  // namespace

void ApplyEcho(const Echo& echo, int rate, std::vector<float>& samples) {
  if (echo.delay <= 0 || echo.mix <= 0 || samples.empty()) return;
  const size_t d = EchoDelay(echo, rate);
  const float fb = std::clamp(echo.feedback, 0.f, 0.95f);
  const size_t dry = samples.size();
  samples.resize(dry + EchoTail(echo, rate), 0.f);
  // As long as the whole output, so the index never wraps. It carries the input plus feedback,
  // without `mix`: an impulse of 1 with feedback 0.5 and mix 0.4 returns as 0.4, then 0.2.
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
  // A constant input adds nothing after its first sample, and the output then shrinks by the
  // factor r each step.
  float x1 = 0, y1 = 0;
  for (float& s : samples) {
    const float y = s - x1 + r * y1;
    x1 = s;
    y1 = y;
    s = y;
  }
}

// Quiet sounds are raised as well as loud ones lowered: a top of 0.5 with peak 0.9 is scaled by
// 1.8. Render calls RemoveDC first, so an offset does not use up part of the peak.
void Normalize(std::vector<float>& samples, float peak) {
  float top = 0;
  for (float s : samples) top = std::max(top, std::abs(s));
  if (top < 1e-6f || peak <= 0) return;
  const float k = std::min(peak, 1.f) / top;
  for (float& s : samples) s *= k;
}

std::vector<float> Render(const Patch& patch, int rate) {
  std::vector<float> out;
  MixLayers(patch, rate, out);
  const float duration = std::min(Finite(patch.duration, -1.f), kMaxSeconds);
  const bool loop = patch.loop && duration > 0;
  const size_t body = duration > 0 ? size_t(duration * float(rate)) : out.size();
  // At most half the body. A 2 s loop at 44100 Hz with a 0.25 s crossfade has a body of 88200 and
  // a fade of 11025, so the buffer is made at least 99225 long before filter and echo run.
  const size_t fade = loop ? std::min(body / 2, size_t(std::max(patch.crossfade, 0.001f) * float(rate))) : 0;
  if (out.size() < body + fade) out.resize(body + fade, 0.f);

  const float length = float(out.size()) / float(rate);
  RunFilter(patch.filter, 1.f, rate, length, out.data(), out.size());
  // The echo's tail is kept whole, quiet end and all: a sound's length is then
  // known from its patch (RenderedLength) before anything is rendered.
  ApplyEcho(patch.echo, rate, out);
  for (float& s : out) s *= Finite(patch.gain, 1.f);

  if (loop) {
    // Fold what rings past the loop point back over the start, crossfaded with equal power.
    for (size_t i = 0; i < fade && body + i < out.size(); ++i) {
      // At i = 0 the start is replaced by out[body], the sample that naturally follows out[body -
      // 1], so the wrap is continuous. Halfway, both parts are weighted 0.707.
      const float x = float(i) / float(fade);
      out[i] = out[i] * std::sqrt(x) + out[body + i] * std::sqrt(1.f - x);
    }
    out.resize(body);
  } else if (duration > 0) {
    // A set duration is exact: a longer sound loses its end, echo included, and a shorter one is
    // padded with silence.
    out.resize(body, 0.f);
  }
  RemoveDC(out, rate);
  if (patch.normalize > 0) Normalize(out, patch.normalize);
  // At 44100 Hz this covers 176 samples and brings the last to zero. A loop is left out, as the
  // fade would be heard as a dip at each wrap.
  if (!loop) {
    // A few milliseconds of fade so a cut-off sound never ends in a click.
    const size_t tail = std::min(out.size(), size_t(0.004f * float(rate)));
    for (size_t i = 0; i < tail; ++i) out[out.size() - 1 - i] *= float(i) / float(tail);
  }
  // Needed even after normalising, since `normalize` of 0 leaves the raw level, which may pass 1.
  for (float& s : out) s = std::clamp(Finite(s, 0.f), -1.f, 1.f);
  return out;
}

size_t RenderedLength(const Patch& patch, int rate) {
  size_t mixed = 0;
  LayerVoice voice;
  for (const Layer& layer : patch.layers) {
    voice.Start(layer, 1.f, -1.f, 1.f, rate);
    const size_t start = size_t(std::clamp(Finite(layer.delay, 0.f), 0.f, kMaxSeconds) * float(rate));
    mixed = std::max(mixed, start + voice.length());
  }
  const float duration = std::min(Finite(patch.duration, -1.f), kMaxSeconds);
  if (duration > 0) return size_t(duration * float(rate));
  // An empty mix stays empty because ApplyEcho adds no tail to it.
  return mixed > 0 ? mixed + EchoTail(patch.echo, rate) : 0;
}

float NoteFrequency(const char* s, size_t n) {
  if (n < 2) return 0.f;
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  // Clearing bit 0x20 makes a lower-case letter upper-case. Only the first character is read as a
  // note, so "bb3" is B flat.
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
    // Checked at each digit, so a long run of digits cannot overflow the int.
    if (octave > 10) return 0.f;
  }
  if (negative) octave = -octave;
  // A4 gives 12 * 5 + 9 = 69 and so 440 Hz. The semitone may leave 0..11: Cb4 gives 60 - 1 = 59,
  // the same note as B3.
  const int midi = 12 * (octave + 1) + semitone;
  return 440.f * std::exp2(float(midi - 69) / 12.f);
}

}  // namespace engine::synth
