/*
 * Reduces a sample buffer to level, timing and spectrum figures. Measure first scans the samples
 * for level, then looks for the loudest window, and last adds up the power of overlapping frames
 * passed through Fft. Centroid and band shares both come from that one summed spectrum.
 */
#include "SoundStats.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace render_sound {
namespace {

// Must stay a power of two, as Fft requires.
constexpr size_t kFrame = 2048;

// In-place radix-2 FFT; `data.size()` is a power of two.
void Fft(std::vector<std::complex<float>>& data) {
  const size_t n = data.size();
  // Bit-reversal reordering: j counts like i but carries from the top bit down. For n = 8, i = 1,
  // 2, 3 gives j = 4, 2, 6. Swapping only when i < j keeps a pair from being swapped back.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(data[i], data[j]);
  }
  // Merges transforms of len / 2 into transforms of len, so 2048 points take 11 passes.
  for (size_t len = 2; len <= n; len <<= 1) {
    const float angle = -2.f * std::numbers::pi_v<float> / float(len);
    const std::complex<float> w(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      std::complex<float> wk(1.f, 0.f);
      for (size_t k = 0; k < len / 2; ++k) {
        const auto u = data[i + k], v = data[i + k + len / 2] * wk;
        data[i + k] = u + v;
        data[i + k + len / 2] = u - v;
        wk *= w;
      }
    }
  }
}

int Band(float hz) {
  if (hz < 150) return 0;
  if (hz < 600) return 1;
  if (hz < 2500) return 2;
  if (hz < 8000) return 3;
  return 4;
}

}  // namespace

SoundStats Measure(const std::vector<float>& s, int rate) {
  SoundStats st;
  if (s.empty() || rate <= 0) return st;
  st.seconds = float(s.size()) / float(rate);
  double sum = 0, sumSq = 0;
  for (float v : s) {
    st.peak = std::max(st.peak, std::abs(v));
    sum += v;
    sumSq += double(v) * v;
    if (std::abs(v) >= 0.999f) ++st.clipped;
  }
  st.rms = float(std::sqrt(sumSq / double(s.size())));
  st.dc = float(sum / double(s.size()));
  st.startLevel = std::abs(s.front());
  st.endLevel = std::abs(s.back());

  const size_t window = size_t(rate / 100);
  double loudest = -1;
  for (size_t i = 0; i + window <= s.size(); i += window) {
    double e = 0;
    for (size_t k = i; k < i + window; ++k) e += double(s[k]) * s[k];
    if (e > loudest) loudest = e, st.peakTime = float(i) / float(rate);
  }

  // Hann-windowed frames, half overlapping, summed into one power spectrum.
  std::vector<double> power(kFrame / 2, 0.0);
  std::vector<std::complex<float>> frame(kFrame);
  // The last frames run past the end and are padded with zeros, so a sound shorter than kFrame is
  // still measured.
  for (size_t start = 0; start < s.size(); start += kFrame / 2) {
    for (size_t k = 0; k < kFrame; ++k) {
      const float hann = 0.5f - 0.5f * std::cos(2.f * std::numbers::pi_v<float> * float(k) / float(kFrame - 1));
      frame[k] = start + k < s.size() ? s[start + k] * hann : 0.f;
    }
    Fft(frame);
    // Bin 0 is left out, and for real input the upper half only mirrors the lower.
    for (size_t k = 1; k < kFrame / 2; ++k) power[k] += std::norm(frame[k]);
  }
  double total = 0, weighted = 0, bands[5] = {};
  for (size_t k = 1; k < kFrame / 2; ++k) {
    // At 44100 Hz bins are about 21.5 Hz apart, so bin 6 (129 Hz) falls in band 0 and bin 7 (151
    // Hz) in band 1.
    const float hz = float(k) * float(rate) / float(kFrame);
    total += power[k];
    weighted += power[k] * hz;
    bands[Band(hz)] += power[k];
  }
  // With no energy, centroid and bands keep their zeros instead of dividing by zero.
  if (total > 0) {
    st.centroid = float(weighted / total);
    for (int b = 0; b < 5; ++b) st.bands[b] = float(bands[b] / total);
  }
  return st;
}

}  // namespace render_sound
