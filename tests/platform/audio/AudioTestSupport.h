// Helpers for audio tests: tones built in code and measurements of mixed output.
#pragma once

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace audio_test {

/// A sine clip: each segment is {frequency Hz, seconds}, at amplitude 0.8.
inline std::unique_ptr<engine::AudioClip> Tones(std::initializer_list<std::pair<float, float>> segments,
                                                int rate = 44100) {
  std::vector<float> s;
  double phase = 0;
  for (auto [hz, seconds] : segments)
    for (int i = 0; i < int(seconds * float(rate)); ++i) {
      s.push_back(0.8f * float(std::sin(2 * std::numbers::pi * phase)));
      phase += hz / double(rate);
    }
  return engine::AudioClip::Create("tones", std::move(s), rate);
}

/// What a looping source plays of `clip` from its start: `count` samples (the
/// clip's length when 0), read from its stream when it streams, else its samples
/// with the loop points applied.
inline std::vector<float> Played(const engine::AudioClip& clip, size_t count = 0) {
  if (count == 0) count = size_t(clip.sampleCount());
  std::vector<float> out(count);
  if (clip.streamed()) {
    auto stream = clip.OpenStream(0);
    for (size_t at = 0; at < count;) at += stream->Read(out.data() + at, std::min<size_t>(4096, count - at), true);
    return out;
  }
  const auto& s = clip.Samples();
  const size_t start = size_t(clip.LoopStartSample()), end = size_t(clip.LoopEndSample());
  for (size_t i = 0, at = 0; i < count && end > 0; ++i, at = at + 1 < end ? at + 1 : start) out[i] = s[at];
  return out;
}

/// Mono mix (left + right) / 2 of interleaved stereo.
inline std::vector<float> Mono(const std::vector<float>& stereo) {
  std::vector<float> m(stereo.size() / 2);
  for (size_t i = 0; i < m.size(); ++i) m[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
  return m;
}

inline float Rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  if (from >= to) return 0.f;
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return float(std::sqrt(sum / double(to - from)));
}

inline float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

/// Frequency estimated from zero crossings over [from, to).
inline float Frequency(const std::vector<float>& s, size_t from, size_t to, int rate) {
  to = std::min(to, s.size());
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
  return to > from ? float(crossings) * 0.5f * float(rate) / float(to - from) : 0.f;
}

/// Seconds from the start to the last sample louder than `threshold` (in 10 ms windows).
inline float AudibleSeconds(const std::vector<float>& s, int rate, float threshold = 0.01f) {
  const size_t window = size_t(rate / 100);
  size_t last = 0;
  for (size_t i = 0; i + window <= s.size(); i += window)
    if (Rms(s, i, i + window) > threshold) last = i + window;
  return float(last) / float(rate);
}

}  // namespace audio_test
