// What the loopback device actually mixes: the sources must be heard as set.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AudioTestSupport.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundAssets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace audio_test;

namespace {

// Plays sources through a device that captures its mix, then measures the captured samples:
// loudness by RMS, pitch by zero crossings, and duration by the last audible window. Heard returns
// what was mixed since its previous call and empties the capture, so its calls divide a test into
// separate measurements. Many tests therefore run a short Tick and drop one result after a change,
// to keep the remains of the old sound out of the next measurement. Loudness is often compared as
// a ratio to an earlier reading, which makes the check independent of the absolute output level.
class LoopbackMix : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    device = AudioDevice::CreateLoopback(kRate);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the device
    // without checking it.
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->backend(), AudioDevice::Backend::Loopback);
  }
  void TearDown() override {
    EngineTest::TearDown();
    device.reset();
  }
  // The clip is borrowed and must outlive its playing. The position only matters to sources with a
  // spatial blend, which the tests set themselves.
  AudioSource* MakeSource(AudioClip* clip, const Vector3& at = Vector3(0)) {
    GameObject* go = scene->CreateGameObject("Speaker");
    go->transform()->SetPosition(at);
    auto* source = go->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->clip = clip;
    return source;
  }
  std::vector<float> Heard() {
    auto mono = Mono(device->captured());
    // Cleared after the copy is made; without this the next measurement would also contain the old
    // sound.
    device->ClearCaptured();
    return mono;
  }

  // The same rate as the default of Tones, so an index into the captured samples divided by kRate
  // is the time in seconds.
  static constexpr int kRate = 44100;
  std::unique_ptr<AudioDevice> device;
};

TEST_F(LoopbackMix, VolumeOneIsAudibleAndVolumeZeroIsSilent) {
  auto clip = Tones({{440, 1.f}});
  struct Case {
    float volume;
    bool mute;
    bool audible;
  } cases[] = {{1.f, false, true}, {0.f, false, false}, {1.f, true, false}};
  for (const Case& c : cases) {
    AudioSource* source = MakeSource(clip.get());
    source->volume = c.volume;
    source->mute = c.mute;
    source->Play();
    Tick(0.5f);
    // True for the silent rows too: volume 0 and mute keep a source playing unheard.
    EXPECT_TRUE(source->isPlaying());
    // A sine of amplitude 0.8 has an RMS of about 0.57, so 0.2 leaves room for gain in the mix,
    // while 1e-4 is as good as silence.
    const float rms = Rms(Heard());
    if (c.audible)
      EXPECT_GT(rms, 0.2f) << "volume " << c.volume;
    else
      EXPECT_LT(rms, 1e-4f) << "volume " << c.volume << " mute " << c.mute;
    source->Stop();
    // Lets the stopped sound run out and drops it, so it cannot leak into the next row.
    Tick(0.1f);
    Heard();
  }
}

TEST_F(LoopbackMix, PitchTwoHalvesTheDurationAndDoublesTheFrequency) {
  auto clip = Tones({{300, 1.f}});
  for (float pitch : {1.f, 2.f}) {
    AudioSource* source = MakeSource(clip.get());
    source->pitch = pitch;
    source->Play();
    // Longer than the clip at either pitch, so both sources must have ended: after 1 s at pitch 1
    // and 0.5 s at pitch 2.
    Tick(1.5f);
    EXPECT_FALSE(source->isPlaying()) << "pitch " << pitch;
    auto heard = Heard();
    EXPECT_NEAR(AudibleSeconds(heard, kRate), 1.f / pitch, 0.05f) << "pitch " << pitch;
    // Measured over the first 0.25 s, which is full of sound even at pitch 2. There 600 Hz gives
    // about 300 zero crossings, and 300 * 0.5 / 0.25 s is 600 again.
    EXPECT_NEAR(Frequency(heard, 0, kRate / 4, kRate), 300.f * pitch, 15.f) << "pitch " << pitch;
  }
}

TEST_F(LoopbackMix, StartPositionSkipsTheFirstHalfSecond) {
  // Each half has its own pitch, so the frequency heard tells which part of the clip is playing.
  auto clip = Tones({{300, 0.5f}, {1200, 0.5f}});
  AudioSource* source = MakeSource(clip.get());
  // Set before Play, the time is the start position, which leaves 0.5 s of the clip to hear.
  source->time = 0.5f;
  source->Play();
  Tick(1.f);
  auto heard = Heard();
  EXPECT_NEAR(Frequency(heard, 0, kRate / 5, kRate), 1200.f, 30.f);
  EXPECT_NEAR(AudibleSeconds(heard, kRate), 0.5f, 0.05f);
}

TEST_F(LoopbackMix, LoopingSourceKeepsSoundingUntilStopped) {
  auto clip = Tones({{500, 0.25f}});
  AudioSource* source = MakeSource(clip.get());
  source->loop = true;
  source->Play();
  Tick(2.f);
  EXPECT_TRUE(source->isPlaying());
  auto heard = Heard();
  // Stops here on a short capture, because the loop below would pass without checking anything on
  // an empty one.
  ASSERT_GE(heard.size(), size_t(kRate * 19 / 10));
  // Windows of 0.1 s over a clip of 0.25 s, so a dropout at one of the loop seams shows up in its
  // own window and is not averaged away.
  for (size_t from = 0; from + kRate / 10 <= heard.size(); from += kRate / 10)
    EXPECT_GT(Rms(heard, from, from + kRate / 10), 0.2f) << "silent at " << float(from) / kRate << " s";
  source->Stop();
  // Nothing is dropped this time: the source must be silent from the first sample mixed after
  // Stop.
  Tick(0.2f);
  EXPECT_LT(Rms(Heard()), 1e-4f);
}

TEST_F(LoopbackMix, LoopPointsRepeatOnlyTheBodyAfterTheIntro) {
  auto clip = Tones({{300, 0.3f}, {1200, 0.3f}});
  // In samples: 0.3 s is 13230, the start of the 1200 Hz part.
  clip->loopStart = int64_t(0.3f * kRate);
  AudioSource* source = MakeSource(clip.get());
  source->loop = true;
  source->Play();
  Tick(1.5f);
  auto heard = Heard();
  // The two windows end at 0.25 s and begin at 0.35 s, leaving out the change of pitch at 0.3 s.
  EXPECT_NEAR(Frequency(heard, 0, size_t(0.25f * kRate), kRate), 300.f, 20.f);
  // Covers the jumps back at 0.6, 0.9 and 1.2 s; a return to the 300 Hz intro would pull the
  // average down.
  EXPECT_NEAR(Frequency(heard, size_t(0.35f * kRate), heard.size(), kRate), 1200.f, 30.f);
  // At 1.5 s the source stands right at another seam, hence the small allowance.
  EXPECT_GE(source->time, clip->loopStartTime() - 0.05f);
}

TEST_F(LoopbackMix, StoppedSourceRestartedWithAnotherClipPlaysTheNewOne) {
  auto low = Tones({{300, 1.f}});
  auto high = Tones({{1200, 1.f}});
  AudioSource* source = MakeSource(low.get());
  source->Play();
  Tick(0.2f);
  EXPECT_NEAR(Frequency(Heard(), 0, kRate / 10, kRate), 300.f, 20.f);
  // Stop, the new clip and Play come without a frame between them, so the device must not go on
  // with the old clip's sound.
  source->Stop();
  source->clip = high.get();
  source->Play();
  Tick(0.3f);
  auto heard = Heard();
  // Skips the first 20 ms, so that a short remainder of the old tone does not count.
  EXPECT_NEAR(Frequency(heard, kRate / 50, kRate / 4, kRate), 1200.f, 30.f);
}

TEST_F(LoopbackMix, SettingsChangedWhilePlayingReachTheMix) {
  auto clip = Tones({{400, 2.f}});
  AudioSource* source = MakeSource(clip.get());
  source->Play();
  Tick(0.2f);
  // The reference for the ratio below. In all, the test uses about 0.8 s of the 2 s clip, so the
  // source does not end before the last measurement.
  const float full = Rms(Heard());
  source->volume = 0.25f;
  source->pitch = 2.f;
  Tick(0.1f);  // one frame mixed with the old settings, at most
  Heard();
  Tick(0.2f);
  auto heard = Heard();
  EXPECT_NEAR(Rms(heard) / full, 0.25f, 0.03f);
  EXPECT_NEAR(Frequency(heard, 0, heard.size(), kRate), 800.f, 30.f);
}

// What the game's sound manager does to a pooled one-shot: stop, set every
// setting, play, all in one frame, and again the next frame with other settings.
TEST_F(LoopbackMix, PooledSourceReconfiguredAndRestartedEachFramePlaysTheLatest) {
  auto low = Tones({{300, 1.f}});
  auto high = Tones({{300, 0.5f}, {1200, 0.5f}});
  AudioSource* source = MakeSource(low.get());
  source->volume = 1.f;
  source->Play();
  Tick(0.2f);
  const float full = Rms(Heard());
  source->Stop();
  source->volume = 0.5f;
  source->pitch = 1.f;
  source->clip = high.get();
  // Selects the 1200 Hz half. Hearing 300 Hz would mean that either the old clip or a start at 0
  // was played.
  source->time = 0.5f;
  source->Play();
  // One frame may still hold the old sound and is dropped.
  Frames(1);
  Heard();
  Tick(0.2f);
  auto heard = Heard();
  EXPECT_NEAR(Frequency(heard, 0, heard.size(), kRate), 1200.f, 30.f);
  EXPECT_NEAR(Rms(heard) / full, 0.5f, 0.05f);
}

TEST_F(LoopbackMix, SeekingPastTheEndFinishesAOneShotAndWrapsALoop) {
  auto clip = Tones({{300, 0.5f}, {1200, 0.5f}});
  AudioSource* once = MakeSource(clip.get());
  once->Play();
  Tick(0.1f);
  // The clip is 1 s long, so this lies beyond its end and a one-shot has nothing left to play.
  once->time = 3.f;
  Tick(0.1f);
  EXPECT_FALSE(once->isPlaying());
  Tick(0.2f);
  Heard();
  Tick(0.2f);
  EXPECT_LT(Rms(Heard()), 1e-4f);

  AudioSource* looping = MakeSource(clip.get());
  looping->loop = true;
  looping->Play();
  Tick(0.1f);
  looping->time = 2.75f;  // 0.75 s into the clip
  Frames(1);
  Heard();
  EXPECT_TRUE(looping->isPlaying());
  // 0.75 s plus one frame of about 0.017 s.
  EXPECT_NEAR(looping->time, 0.77f, 0.03f);
  // Ends near 0.92 s, still inside the 1200 Hz half, so no seam falls into the measurement.
  Tick(0.15f);
  auto heard = Heard();
  EXPECT_NEAR(Frequency(heard, 0, heard.size(), kRate), 1200.f, 30.f);
}

TEST_F(LoopbackMix, PositionalSourcesFadeWithDistanceFromTheListener) {
  GameObject* ears = scene->CreateGameObject("Ears");
  ears->AddComponent<AudioListener>();
  auto clip = Tones({{440, 1.f}});
  // Makes a new source for each call, and stops and drains it before returning, so that one
  // reading does not add to the next.
  auto loudnessAt = [&](float distance, AudioRolloffMode mode) {
    AudioSource* source = MakeSource(clip.get(), Vector3(0, 0, distance));
    source->spatialBlend = 1.f;
    source->rolloffMode = mode;
    source->minDistance = 1.f;
    source->maxDistance = 20.f;
    source->Play();
    Tick(0.2f);
    float rms = Rms(Heard());
    source->Stop();
    Tick(0.05f);
    Heard();
    return rms;
  };
  const float near = loudnessAt(1.f, AudioRolloffMode::Logarithmic);
  const float far = loudnessAt(10.f, AudioRolloffMode::Logarithmic);
  EXPECT_GT(near, 0.1f);
  // With a minimum distance of 1 m the logarithmic gain is 1 / 1 near and 1 / 10 far, a ratio of
  // 0.1.
  EXPECT_NEAR(far / near, 0.1f, 0.03f);
  // Linear rolloff reaches 0 at the maximum of 20 m, so 25 m is silent.
  EXPECT_LT(loudnessAt(25.f, AudioRolloffMode::Linear), 1e-4f);
}

// A song streams: two bars of low A as the intro, then a body of high A that
// loops. The device queues a few short pieces at a time, so what a playing
// song holds is that queue, not the song.
TEST_F(LoopbackMix, StreamedSongIsHeardLoopsToItsBodyAndHoldsOnlyItsQueue) {
  const auto doc = nlohmann::json::parse(R"({"type": "SynthMusic", "tempo": 240, "bars": 4, "loopStartBar": 2,
    "instruments": {"organ": {"root": "A4", "layers": [{"wave": "sine", "frequency": 440,
      "envelope": {"attack": 0.005, "decay": 0, "sustain": 1, "release": 0.02}}]}},
    "tracks": [{"instrument": "organ", "patterns": {"low": "A3 - - - - - - - - - - - - - - -",
                                                     "high": "A5 - - - - - - - - - - - - - - -"},
                "sequence": ["low", "low", "high", "high"]}]})");
  synth::Problems problems;
  auto song = SoundAssetFromJson(doc, "music/test", problems);
  ASSERT_TRUE(problems.empty()) << problems.front();
  ASSERT_TRUE(song->streamed());
  // At 240 beats a minute a bar of four beats lasts 1 s, so four bars are 4 s and the loop starts
  // at 2 s.
  ASSERT_FLOAT_EQ(song->length(), 4.f);
  ASSERT_FLOAT_EQ(song->loopStartTime(), 2.f);

  AudioSource* source = MakeSource(song.get());
  source->loop = true;
  source->Play();
  size_t mostHeld = 0;
  // 9 s at 60 frames a second, stepped singly so that the queue is read after each frame and its
  // peak is not missed.
  for (int frame = 0; frame < 60 * 9; ++frame) {
    Frames(1);
    mostHeld = std::max(mostHeld, device->streamedSamplesHeld());
  }
  EXPECT_TRUE(source->isPlaying());
  // After 9 s the song has played its 4 s once and then 5 s of the 2 s body, which puts it near 3
  // s.
  EXPECT_GE(source->time, 2.f);
  EXPECT_LT(source->time, 4.f);
  auto heard = Heard();
  // Allows 100 samples less than 9 s. The scan below starts 50 ms in, past the attack of the first
  // note.
  ASSERT_GE(heard.size(), size_t(kRate * 9 - 100));
  // Heard without a gap, through both the loop's seams (at 4 s and 6 s).
  for (size_t from = kRate / 20; from + kRate / 20 <= heard.size(); from += kRate / 20)
    EXPECT_GT(Rms(heard, from, from + kRate / 20), 0.1f) << "silent at " << float(from) / kRate << " s";
  // The instrument gives 440 Hz at A4, so A3 is an octave lower at 220 Hz and A5 an octave higher
  // at 880 Hz. The window stays within the 2 s intro.
  EXPECT_NEAR(Frequency(heard, kRate / 10, kRate * 19 / 10, kRate), 220.f, 10.f);
  for (float pass : {2.f, 4.f, 6.f, 8.f})  // the body, then the body again: never the intro
    EXPECT_NEAR(Frequency(heard, size_t((pass + 0.1f) * kRate), size_t((pass + 0.9f) * kRate), kRate), 880.f, 20.f)
        << "at " << pass << " s";

  // Playing must not have rendered the whole song into the clip.
  EXPECT_TRUE(song->samples.empty());
  EXPECT_GT(mostHeld, 0u);
  // Half a second is 22050 samples, against 176400 for the whole song.
  EXPECT_LT(mostHeld, size_t(kRate / 2)) << "a playing song holds a short queue";
  source->Stop();
  // Checked with no frame after Stop, so Stop itself must release the queue.
  EXPECT_EQ(device->streamedSamplesHeld(), 0u);
  Tick(0.1f);
  Heard();
  Tick(0.2f);
  EXPECT_LT(Rms(Heard()), 1e-4f);
}

// The sound card starts a clip whose samples the worker has not made yet once
// they are: a loop joins where it has got to, a one-shot is heard from its start
// when at most a moment late, and not at all when later. No frame makes them.
TEST_F(LoopbackMix, ClipsPlayedBeforeTheirSamplesAreMadeStartOnceTheyAre) {
  // Makes the device wait for samples that are not ready, as the sound card does, instead of
  // having them made during a frame.
  device->SetWaitsForSamples(true);
  const auto tone = nlohmann::json::parse(R"({"type": "SynthSound", "duration": 0.4, "normalize": 0.8,
    "layers": [{"wave": "sine", "frequency": 440, "envelope": {"sustain": 1, "length": 0.4}}]})");
  const auto song = nlohmann::json::parse(R"({"type": "SynthMusic", "tempo": 240, "bars": 2,
    "instruments": {"organ": {"root": "A4", "layers": [{"wave": "sine", "frequency": 440,
      "envelope": {"attack": 0.005, "decay": 0, "sustain": 1, "release": 0.02}}]}},
    "tracks": [{"instrument": "organ", "patterns": {"a": "A4 - - - - - - - - - - - - - - -"}}]})");
  struct Case {
    bool loop;
    // Frames between Play and the moment the samples exist: 3 are 0.05 s, 18 are 0.3 s. The tone
    // lasts 0.4 s, so the late one-shot is silent because of its delay and not because its time
    // has already run out.
    int framesLate;
    bool heard;
  } cases[] = {{false, 3, true}, {false, 18, false}, {true, 18, true}};
  for (const Case& c : cases) {
    synth::Problems problems;
    auto clip = SoundAssetFromJson(c.loop ? song : tone, "late", problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    AudioSource* source = MakeSource(clip.get());
    source->loop = c.loop;
    source->Play();
    Frames(c.framesLate);
    // A waiting source counts as playing although nothing is heard yet.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(clip->samplesReady()) << "a frame made the samples";
    EXPECT_LT(Rms(Heard()), 1e-4f);
    clip->EnsureSamples();  // the worker's part
    // 0.2 s, long enough for a sound that does start to show clearly in the RMS.
    Frames(12);
    const float rms = Rms(Heard());
    if (c.heard)
      EXPECT_GT(rms, 0.1f) << "loop " << c.loop << ", " << c.framesLate << " frames late";
    else
      EXPECT_LT(rms, 1e-4f) << c.framesLate << " frames late";
    if (!c.loop) {
      // By now at least 45 frames, 0.75 s, have passed since Play, more than the delay and the 0.4
      // s tone together.
      Frames(30);
      EXPECT_FALSE(source->isPlaying()) << "a one-shot ends, heard or not";
    }
    source->Stop();
    Frames(6);
    Heard();
    // The clip is freed at the end of the row, so the source that points at it goes first.
    DestroyImmediate(source->gameObject());
  }
}

}  // namespace
