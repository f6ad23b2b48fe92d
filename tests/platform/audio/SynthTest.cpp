// The synthesiser's building blocks: envelopes, waveforms, sweeps, filters,
// layering, seamless loops, note names, songs, and how bad patches are reported.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AudioTestSupport.h"
#include "platform/audio/SoundAssets.h"
#include "platform/audio/Synth.h"
#include "platform/audio/SynthMusic.h"
#include "platform/audio/SynthSound.h"

using namespace engine;
using namespace engine::synth;
using namespace audio_test;
using nlohmann::json;

namespace {

// Builds small patches in code, renders them to samples and measures the result by pitch, level,
// peak or brightness instead of comparing it with stored audio. Tone gives a flat layer and
// OneLayer wraps it in a patch; tests then change the one setting they are about and pass the
// patch to Render. Measuring windows are kept away from note edges and fades, so tolerances can
// stay narrow. The later tests start from note names or JSON, where errors are collected as a list
// of problems and the sound is still expected to play with what remains.
constexpr int kRate = 44100;

// Rounds down to a sample index: At(0.5f) is 22050. Used for window edges as well as for expected
// sizes.
size_t At(float seconds) { return size_t(seconds * float(kRate)); }

// A layer at full level from its first sample to its last, with no attack, decay or release, so
// what a test measures comes from the setting it changes and not from the envelope. Noise gets
// frequency 0, whatever hz says.
Layer Tone(Wave wave, float hz, float seconds) {
  Layer l;
  l.wave = wave;
  l.frequency = wave == Wave::Noise ? 0.f : hz;
  l.envelope.attack = 0.f;
  l.envelope.decay = 0.f;
  l.envelope.sustain = 1.f;
  l.envelope.length = seconds;
  l.envelope.release = 0.f;
  return l;
}

Patch OneLayer(const Layer& l) {
  Patch p;
  p.layers.push_back(l);
  return p;
}

// Mean absolute sample-to-sample change over RMS: a rough brightness, 0 for DC, near 2 for white noise.
float Brightness(const std::vector<float>& s, size_t from, size_t to) {
  // Dividing by RMS cancels the overall gain, so sounds that Render has normalised differently can
  // be compared. The range must not be empty; the small floor keeps silence from dividing by zero.
  double diff = 0;
  for (size_t i = from + 1; i < to; ++i) diff += std::abs(s[i] - s[i - 1]);
  return float(diff / double(to - from)) / std::max(Rms(s, from, to), 1e-6f);
}

TEST(SynthEnvelope, LevelFollowsAttackHoldDecaySustainAndRelease) {
  Envelope e;
  e.attack = 0.1f;
  e.hold = 0.1f;
  e.decay = 0.2f;
  e.sustain = 0.5f;
  e.length = 0.6f;
  e.release = 0.2f;
  e.curve = 1.f;  // linear, so the midpoints are exact
  // The stages end at 0.1 (attack), 0.2 (hold), 0.4 (decay), 0.6 (sustain) and 0.8 s (release). At
  // 0.3 s the decay from 1 to 0.5 is half done, giving 0.75; at 0.7 s the release from 0.5 is half
  // done, giving 0.25. Past the end the level stays 0.
  struct Case {
    float t, level;
  } cases[] = {{0.f, 0.f},   {0.05f, 0.5f}, {0.15f, 1.f}, {0.3f, 0.75f},
               {0.5f, 0.5f}, {0.7f, 0.25f}, {0.8f, 0.f},  {5.f, 0.f}};
  for (const Case& c : cases) EXPECT_NEAR(e.LevelAt(c.t), c.level, 1e-3f) << "at " << c.t << " s";
  EXPECT_FLOAT_EQ(e.total(), 0.8f);

  // Without an explicit length the release follows the decay; a steeper curve falls faster.
  Envelope pluck;
  pluck.attack = 0.f;
  pluck.decay = 0.4f;
  pluck.release = 0.1f;
  pluck.curve = 3.f;
  EXPECT_FLOAT_EQ(pluck.releaseStart(), 0.4f);
  // At 0.2 s, halfway through the decay, a straight fall to zero would be at exactly 0.5.
  EXPECT_LT(pluck.LevelAt(0.2f), 0.5f);
}

TEST(SynthRender, EveryWaveformSoundsAtItsPitchWithoutDcOrClipping) {
  // The pitched waves may miss 441 Hz by 6 Hz. Noise has no pitch, so its range is wide: its upper
  // end is half the sample rate, the most that one crossing per sample can give.
  struct Case {
    Wave wave;
    float minCrossRate, maxCrossRate;  // Hz, measured from zero crossings
  } cases[] = {{Wave::Sine, 435, 447},
               {Wave::Square, 435, 447},
               {Wave::Saw, 435, 447},
               {Wave::Triangle, 435, 447},
               {Wave::Noise, 5000, 22050}};
  for (const Case& c : cases) {
    const auto s = Render(OneLayer(Tone(c.wave, 441, 0.5f)), kRate);
    SCOPED_TRACE(int(c.wave));
    ASSERT_EQ(s.size(), At(0.5f));
    // Leaves out 0.05 s at both ends, so the closing fade can't disturb the crossing count.
    const float f = Frequency(s, At(0.05f), At(0.45f), kRate);
    EXPECT_GE(f, c.minCrossRate);
    EXPECT_LE(f, c.maxCrossRate);
    EXPECT_NEAR(Peak(s), 0.9f, 1e-3f);  // normalised
    double sum = 0;
    for (float v : s) sum += v;
    EXPECT_LT(std::abs(sum / double(s.size())), 0.01);
    EXPECT_LT(std::abs(s.back()), 0.01f);  // faded, so a cut never clicks
  }
}

TEST(SynthRender, PitchSweepsAndVibratoMoveTheFrequency) {
  Layer up = Tone(Wave::Sine, 200, 1.f);
  up.sweepTo = 800;
  up.sweepTime = 1.f;
  auto s = Render(OneLayer(up), kRate);
  // The window's middle is 0.05 s into the sweep, where the pitch is 200 * 4^0.05, about 214 Hz.
  // The last window's middle, at 0.95 s, gives about 746 Hz in the same way.
  EXPECT_NEAR(Frequency(s, 0, At(0.1f), kRate), 215, 20);
  EXPECT_NEAR(Frequency(s, At(0.45f), At(0.55f), kRate), 400, 25);  // exponential: halfway is the geometric mean
  EXPECT_NEAR(Frequency(s, At(0.9f), At(1.f), kRate), 750, 40);

  up.sweepLinear = true;
  s = Render(OneLayer(up), kRate);
  // A linear sweep is at the plain average halfway, (200 + 800) / 2 = 500 Hz, which tells it apart
  // from the 400 Hz above.
  EXPECT_NEAR(Frequency(s, At(0.45f), At(0.55f), kRate), 500, 25);

  // A sweep shorter than the note holds its end pitch.
  Layer drop = Tone(Wave::Sine, 800, 0.6f);
  drop.sweepTo = 200;
  drop.sweepTime = 0.1f;
  s = Render(OneLayer(drop), kRate);
  // Starts at 0.2 s, well after the 0.1 s sweep has ended.
  EXPECT_NEAR(Frequency(s, At(0.2f), At(0.6f), kRate), 200, 6);

  Layer wobble = Tone(Wave::Sine, 440, 1.f);
  wobble.vibratoRate = 2.f;
  wobble.vibratoDepth = 2.f;  // +-2 semitones: 392..494 Hz
  s = Render(OneLayer(wobble), kRate);
  // At 2 Hz a cycle lasts 0.5 s, so the pitch peaks at 0.125 s and is lowest at 0.375 s, the
  // centres of these two windows. The limits are looser than 494 and 392 Hz because each window
  // averages the pitch around the extreme.
  EXPECT_GT(Frequency(s, At(0.075f), At(0.175f), kRate), 470);  // near the top of the first cycle
  EXPECT_LT(Frequency(s, At(0.325f), At(0.425f), kRate), 415);
}

TEST(SynthRender, FiltersShapeNoiseAndSweepTheirCutoff) {
  const Layer noise = Tone(Wave::Noise, 0, 1.f);
  // Unfiltered noise is the yardstick for the filtered versions below.
  const float raw = [&] {
    const auto s = Render(OneLayer(noise), kRate);
    return Brightness(s, 0, s.size());
  }();
  auto filtered = [&](FilterType type, float cutoff, float cutoffEnd = 0) {
    Patch p = OneLayer(noise);
    p.filter.type = type;
    p.filter.cutoff = cutoff;
    p.filter.cutoffEnd = cutoffEnd;
    return Render(p, kRate);
  };
  const auto low = filtered(FilterType::LowPass, 300);
  const auto high = filtered(FilterType::HighPass, 8000);
  const auto band = filtered(FilterType::BandPass, 1000);
  // These set the expected order: low-pass darkest, band-pass between, high-pass brightest and
  // above the raw noise.
  const float lowB = Brightness(low, 0, low.size()), highB = Brightness(high, 0, high.size()),
              bandB = Brightness(band, 0, band.size());
  EXPECT_LT(lowB, 0.1f * raw);
  EXPECT_GT(highB, raw);
  EXPECT_GT(bandB, lowB);
  EXPECT_LT(bandB, highB);

  // A closing sweep darkens the sound as it goes.
  const auto sweep = filtered(FilterType::LowPass, 8000, 200);
  // Compares the first 0.2 s with the last 0.2 s of the note, when the cutoff is near its two
  // ends.
  EXPECT_GT(Brightness(sweep, 0, At(0.2f)), 3 * Brightness(sweep, At(0.8f), At(1.f)));

  // The same filter on a layer does what it does on the whole patch.
  Layer darkLayer = noise;
  darkLayer.filter.type = FilterType::LowPass;
  darkLayer.filter.cutoff = 300;
  const auto layered = Render(OneLayer(darkLayer), kRate);
  EXPECT_NEAR(Brightness(layered, 0, layered.size()), lowB, 0.2f * lowB);
}

TEST(SynthRender, LayersMixAfterTheirDelaysAndTheEchoRepeats) {
  Patch p;
  p.layers.push_back(Tone(Wave::Sine, 220, 0.2f));
  Layer late = Tone(Wave::Sine, 1760, 0.2f);
  late.delay = 0.3f;
  p.layers.push_back(late);
  auto s = Render(p, kRate);
  // The late layer starts at 0.3 s and lasts 0.2 s, so the patch must grow to 0.5 s to hold it.
  EXPECT_NEAR(float(s.size()) / kRate, 0.5f, 0.01f);
  EXPECT_NEAR(Frequency(s, At(0.02f), At(0.18f), kRate), 220, 5);
  EXPECT_LT(Rms(s, At(0.21f), At(0.29f)), 0.02f);  // the gap between them
  EXPECT_NEAR(Frequency(s, At(0.32f), At(0.48f), kRate), 1760, 20);

  Patch echoed = OneLayer(Tone(Wave::Sine, 440, 0.1f));
  // The 0.1 s tone comes back at 0.25 s and 0.5 s, each time at half the level before: 1, 0.5,
  // 0.25. The three windows below sit at the same place within the tone and its repeats, so their
  // ratios are those factors.
  echoed.echo = {0.25f, 0.5f, 0.5f};
  s = Render(echoed, kRate);
  const float first = Rms(s, At(0.02f), At(0.08f)), repeat = Rms(s, At(0.27f), At(0.33f)),
              second = Rms(s, At(0.52f), At(0.58f));
  EXPECT_NEAR(repeat / first, 0.5f, 0.05f);
  EXPECT_NEAR(second / first, 0.25f, 0.05f);
  EXPECT_LT(Rms(s, At(0.12f), At(0.23f)), 0.02f);
}

TEST(SynthRender, LoopingPatchHasItsDurationAndASeamlessJoin) {
  // The layer lasts 3 s against a 2 s loop, so there is sound past the loop's end for the 0.3 s
  // crossfade to blend in.
  Patch wind = OneLayer(Tone(Wave::Noise, 0, 3.f));
  wind.layers[0].filter.type = FilterType::LowPass;
  wind.layers[0].filter.cutoff = 400;
  // 0.7 Hz over 2 s is 1.4 cycles, so the tremolo is at another point of its swing when the loop
  // comes round.
  wind.layers[0].tremoloRate = 0.7f;  // a level that differs between end and start
  wind.layers[0].tremoloDepth = 0.9f;
  wind.duration = 2.f;
  wind.loop = true;
  wind.crossfade = 0.3f;
  const auto s = Render(wind, kRate);
  // The crossfade must not lengthen the loop: the result is the duration alone, 88200 samples.
  ASSERT_EQ(s.size(), At(2.f));
  // The jump from the last sample back to the first is no larger than any step inside the sound.
  float largestStep = 0;
  for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
  EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
  // Nor does the level jump across the seam.
  const float before = Rms(s, s.size() - At(0.05f), s.size()), after = Rms(s, 0, At(0.05f));
  // The tolerance is wide because two short stretches of filtered noise differ in level even with
  // a good join.
  EXPECT_NEAR(after / before, 1.f, 0.5f);
}

TEST(SynthRender, HugeOrEmptyPatchesStayBounded) {
  Patch endless = OneLayer(Tone(Wave::Sine, 440, 1e9f));
  endless.layers[0].delay = 1e9f;
  // Delay and length are both huge, so the limit leaves room for each at kMaxSeconds. The low rate
  // keeps the buffer small.
  EXPECT_LE(Render(endless, 8000).size(), size_t(2 * kMaxSeconds * 8000) + 1);
  EXPECT_TRUE(Render(Patch{}, kRate).empty());
  Patch silent = OneLayer(Tone(Wave::Sine, 440, 0.1f));
  silent.layers[0].gain = 0.f;
  for (float v : Render(silent, kRate)) ASSERT_EQ(v, 0.f);  // normalising silence must not blow up
}

TEST(SynthNotes, NamesGiveEqualTemperedFrequencies) {
  // Pitches count semitones from A4 = 440 Hz: C4 is 9 below, 440 * 2^(-9/12) = 261.626. Either
  // letter case works, as do sharps, flats and a negative octave. An unknown letter, a missing
  // octave, trailing text, an octave out of range or an empty name gives 0.
  struct Case {
    const char* name;
    float hz;
  } cases[] = {{"A4", 440.f}, {"a4", 440.f},    {"C4", 261.626f}, {"C#3", 138.591f}, {"Eb5", 622.254f},
               {"A0", 27.5f}, {"B-1", 15.434f}, {"H4", 0.f},      {"A", 0.f},        {"A#", 0.f},
               {"A4x", 0.f},  {"A11", 0.f},     {"", 0.f}};
  for (const Case& c : cases)
    EXPECT_NEAR(NoteFrequency(c.name, std::strlen(c.name)), c.hz, 0.01f) << '"' << c.name << '"';
}

TEST(SynthMusic, SongTimingFollowsTempoAndLoopPoints) {
  // Two bars of 4 beats with 2 steps each make 16 steps, the 16 symbols of the pattern. E5 is the
  // ninth, so it starts at 8 * 0.25 = 2 s, just where the loop begins.
  const json song = json::parse(R"({
    "type": "SynthMusic", "tempo": 120, "stepsPerBeat": 2, "beatsPerBar": 4, "bars": 2, "loopStartBar": 1,
    "instruments": {"beep": {"root": "A4", "normalize": 0, "layers": [
      {"wave": "sine", "frequency": 440, "envelope": {"attack": 0.001, "decay": 0, "sustain": 1, "release": 0.01}}]}},
    "tracks": [{"instrument": "beep", "patterns": {"a": "A4 . . . | . . . . | E5 - . . | . . . ."}}]
  })");
  Problems problems;
  auto music = SynthMusic::FromJson(song, "music/test", problems);
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  // 120 BPM: a beat is 0.5 s, a step 0.25 s, a bar 2 s.
  EXPECT_FLOAT_EQ(music->length(), 4.f);
  EXPECT_FLOAT_EQ(music->loopStartTime(), 2.f);
  EXPECT_FLOAT_EQ(music->loopEndTime(), 4.f);
  const auto s = Played(*music);
  // The window ends just before the step does at 0.25 s, which leaves out the 0.01 s release.
  EXPECT_NEAR(Frequency(s, At(0.02f), At(0.23f), kRate), 440, 10);  // one step of A4
  EXPECT_LT(Rms(s, At(0.3f), At(1.9f)), 1e-3f);
  // The "-" carries the note on to 2.5 s; without it, E5 would stop at 2.25 s and the window would
  // be half silent.
  EXPECT_NEAR(Frequency(s, At(2.02f), At(2.48f), kRate), 659, 12);  // E5 held for two steps
  EXPECT_LT(Rms(s, At(2.55f), At(3.9f)), 1e-3f);
}

TEST(SynthMusic, BadPatternsAreReportedAndTheRestPlays) {
  // Each fault sits in a different place: the tempo, a note name, a note's suffix, a track's
  // instrument and a sequence entry. The valid A4 in the first track gives the final peak check
  // something to hear.
  const json song = json::parse(R"({
    "type": "SynthMusic", "tempo": 9000, "bars": 1,
    "instruments": {"beep": {"layers": [{"wave": "sine"}]}},
    "tracks": [{"instrument": "beep", "patterns": {"a": "A4 Q7 . C4:loud"}},
               {"instrument": "kazoo", "patterns": {"a": "A4"}},
               {"instrument": "beep", "patterns": {"a": "A4", "b": "C4"}, "sequence": ["a", "zz"]}]
  })");
  Problems problems;
  auto music = SynthMusic::FromJson(song, "music/bad", problems);
  // Only the offending word is looked for, so the wording of the messages can change freely.
  const std::vector<std::string> expected = {"tempo", "Q7", "C4:loud", "kazoo", "zz"};
  for (const std::string& word : expected)
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                            [&](const std::string& p) { return p.find(word) != std::string::npos; }))
        << "no problem mentions " << word;
  EXPECT_GT(Peak(Played(*music)), 0.1f);
}

TEST(SynthAssets, BadFieldsAreNamedAndKeepTheirDefaults) {
  const json doc = json::parse(R"({
    "type": "SynthSound", "volume": 3,
    "layers": [{"wave": "sine", "frequency": "high", "envelope": {"decay": 0.1, "sustian": 1}},
               {"wave": "kazoo", "frequency": 300, "filter": {"type": "notch"}}, 7]
  })");
  Problems problems;
  auto clip = SoundAssetFromJson(doc, "sounds/typo", problems);
  ASSERT_NE(clip, nullptr);
  const std::vector<std::string> expected = {"volume",         "layers[0].frequency",   "layers[0].envelope.sustian",
                                             "layers[1].wave", "layers[1].filter.type", "layers[2]"};
  // A problem has to begin with the path, so a path merely mentioned later in a message doesn't
  // count.
  for (const std::string& path : expected)
    EXPECT_TRUE(
        std::any_of(problems.begin(), problems.end(), [&](const std::string& p) { return p.rfind(path, 0) == 0; }))
        << "no problem at " << path;
  EXPECT_GT(Peak(clip->Samples()), 0.1f);  // the sound still plays with what it has
  EXPECT_EQ(clip->name, "sounds/typo");

  // Not a sound at all: the reader declines and says why.
  for (const char* text : {R"({"type": "AbilityFunctional"})", R"({"layers": []})", "[1, 2]"}) {
    // A new list for each text, so the count of one below is for this text alone.
    Problems p;
    EXPECT_EQ(ReadSoundAsset(json::parse(text), "x", p), nullptr) << text;
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].rfind("type:", 0), 0u);
  }
}

}  // namespace
