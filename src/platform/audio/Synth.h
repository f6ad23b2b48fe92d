// The sound synthesiser: small descriptions of sounds (patches) rendered to
// mono samples at load, so the game ships no recordings.
//
// A patch is a sum of layers. Each layer is an oscillator (sine, square, saw,
// triangle or noise) with a pitch sweep, vibrato and detune, a soft-clip drive,
// a low/high/band-pass filter with its own sweep and wobble, tremolo and an
// envelope (attack, hold, decay, sustain, release), starting after a delay.
// The mix then goes through the patch's filter, an echo, gain and
// normalisation, and either fades out or is made to loop seamlessly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::synth {

enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class FilterType { None, LowPass, HighPass, BandPass };

/// Times in seconds; levels 0..1.
struct Envelope {
  float attack = 0.005f;
  float hold = 0.f;
  float decay = 0.2f;
  float sustain = 0.f;
  /// Seconds from the start to the release; negative means attack + hold + decay.
  float length = -1.f;
  float release = 0.05f;
  /// Steepness of decay and release: 1 linear, higher drops faster at first.
  float curve = 2.f;

  float releaseStart() const { return length >= 0 ? length : attack + hold + decay; }
  float total() const { return releaseStart() + release; }
  /// Level at `t` seconds after the start.
  float LevelAt(float t) const;
};

struct Filter {
  FilterType type = FilterType::None;
  /// Hz at the start, and at the end of the sound when cutoffEnd > 0 (exponential sweep).
  float cutoff = 1000.f;
  float cutoffEnd = 0.f;
  /// Q: 0.7 is flat, higher rings at the cutoff.
  float resonance = 0.707f;
  /// A slow wobble of the cutoff: rate in Hz, depth in octaves.
  float lfoRate = 0.f;
  float lfoDepth = 0.f;
  /// In music, follow the played note's pitch.
  bool keyTrack = false;
};

struct Layer {
  Wave wave = Wave::Sine;
  /// Hz. For noise, 0 is white noise and above 0 the rate of a stepped (crunchy) noise.
  float frequency = 440.f;
  /// Pitch sweep: Hz reached after sweepTime (the layer's note length when negative); 0 for none.
  float sweepTo = 0.f;
  float sweepTime = -1.f;
  bool sweepLinear = false;
  /// Vibrato rate in Hz and depth in semitones.
  float vibratoRate = 0.f;
  float vibratoDepth = 0.f;
  /// Share of the period a square wave is high.
  float duty = 0.5f;
  /// Cents.
  float detune = 0.f;
  /// Seconds after the start of the sound that this layer begins.
  float delay = 0.f;
  float gain = 1.f;
  /// 0 clean; up to 1 heavily saturated.
  float drive = 0.f;
  float tremoloRate = 0.f;
  float tremoloDepth = 0.f;
  Envelope envelope;
  Filter filter;
  /// In music, keep this layer's pitch whatever note is played (drums, noise).
  bool fixed = false;
  uint32_t seed = 1;
};

struct Echo {
  float delay = 0.f;  ///< seconds; 0 for none
  float feedback = 0.f;
  float mix = 0.f;
};

struct Patch {
  std::vector<Layer> layers;
  Filter filter;
  Echo echo;
  float gain = 1.f;
  /// Peak level after normalising; 0 keeps the raw level.
  float normalize = 0.9f;
  /// Seconds; negative means until the last layer and the echo die away.
  float duration = -1.f;
  /// Make the end run seamlessly into the start (needs a duration).
  bool loop = false;
  float crossfade = 0.25f;
};

/// Longest sound a patch may ask for, so a broken asset cannot exhaust memory.
inline constexpr float kMaxSeconds = 180.f;

/// Renders a whole sound effect.
std::vector<float> Render(const Patch& patch, int sampleRate);
/// The number of samples Render makes of `patch`, found without rendering.
size_t RenderedLength(const Patch& patch, int sampleRate);

/// Applies an echo in place, extending `samples` by its tail.
void ApplyEcho(const Echo& echo, int sampleRate, std::vector<float>& samples);
/// Scales to `peak` (no-op on silence); removes DC first.
void Normalize(std::vector<float>& samples, float peak);
/// Removes near-DC content (a gentle high-pass) in place.
void RemoveDC(std::vector<float>& samples, int sampleRate);

/// Frequency in Hz of a note name such as "A4", "C#3", "Eb5"; 0 when it is not one.
float NoteFrequency(const char* name, size_t length);

}  // namespace engine::synth
