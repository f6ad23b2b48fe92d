// Measurements of a rendered sound, for checking assets without listening:
// level, clipping, DC, clicks at the ends, and where its energy sits in the spectrum.
#pragma once

#include <vector>

namespace render_sound {

struct SoundStats {
  float seconds = 0;
  float peak = 0;
  float rms = 0;
  /// Mean sample value; a healthy sound sits near 0.
  float dc = 0;
  /// Samples at or beyond full scale.
  int clipped = 0;
  /// |first| and |last| sample: a large value clicks when the sound starts or is cut.
  float startLevel = 0, endLevel = 0;
  /// Energy-weighted mean frequency, Hz.
  float centroid = 0;
  /// Share of the energy in each band: below 150 Hz, 150-600, 600-2500, 2500-8000, above 8000.
  float bands[5] = {};
  /// Seconds from the start to the loudest 10 ms window.
  float peakTime = 0;
};

SoundStats Measure(const std::vector<float>& samples, int sampleRate);

}  // namespace render_sound
