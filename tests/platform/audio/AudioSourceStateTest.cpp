// Source state on the null device (headless runs): positions advance, loop and
// end as a mixer would, and the lifecycle of scene objects reaches the sources.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace audio_test;

namespace {

// Plays sources on a device without sound output and checks their state: position, playing flag,
// computed gain and the listener's place. Each test builds its clips with Tones and its sources
// with MakeSource, then lets Tick move time on. What a source says of itself is compared with the
// device's playingCount, so the two must agree. Time::timeScale and AudioListener::volume are
// static and outlive a test, so the tests that change them set them back to 1.
class NullDeviceSources : public testing_support::EngineTest {
 protected:
  // The base comes first because MakeSource needs its scene.
  void SetUp() override {
    EngineTest::SetUp();
    device = AudioDevice::CreateNull();
  }
  // The base goes first, while the device still exists. Clips are locals of the test bodies, so
  // they are freed even earlier, with sources in the scene still pointing at them.
  void TearDown() override {
    EngineTest::TearDown();
    device.reset();
  }
  // The source borrows the clip, which the caller must keep alive. playOnAwake is off before the
  // clip is set, so nothing sounds until Play.
  AudioSource* MakeSource(AudioClip* clip) {
    auto* source = scene->CreateGameObject("Speaker")->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->clip = clip;
    return source;
  }
  std::unique_ptr<AudioDevice> device;
};

TEST_F(NullDeviceSources, PositionAdvancesLoopsAndEndsInRealTime) {
  auto clip = Tones({{440, 1.f}});
  // In samples: 0.25 s is 11025. It matters only to the looping row, where 1.5 s is one full pass
  // of 1 s plus 0.5 s counted from 0.25 s, giving 0.75 s.
  clip->loopStart = int64_t(0.25f * 44100);
  struct Case {
    const char* name;
    float pitch, start;
    bool loop;
    float timeScale, seconds;
    bool playing;
    // Expected position in clip seconds, so pitch counts: 0.4 s at pitch 2 is 0.8 s. A one-shot
    // that has ended is back at 0.
    float time;
  } cases[] = {
      {"half way", 1, 0, false, 1, 0.5f, true, 0.5f},
      {"past the end", 1, 0, false, 1, 1.2f, false, 0.f},
      {"pitch two ends at half time", 2, 0, false, 1, 0.6f, false, 0.f},
      {"pitch two before the end", 2, 0, false, 1, 0.4f, true, 0.8f},
      {"from a start position", 1, 0.5f, false, 1, 0.25f, true, 0.75f},
      {"looping wraps to the loop start", 1, 0, true, 1, 1.5f, true, 0.75f},
      {"paused game, sound goes on", 1, 0, false, 0, 0.5f, true, 0.5f},
  };
  for (const Case& c : cases) {
    AudioSource* source = MakeSource(clip.get());
    source->pitch = c.pitch;
    source->loop = c.loop;
    source->time = c.start;
    // A scale of 0 pauses the game, yet the position must still advance by real time.
    Time::timeScale = c.timeScale;
    source->Play();
    Tick(c.seconds);
    EXPECT_EQ(source->isPlaying(), c.playing) << c.name;
    EXPECT_NEAR(source->time, c.time, 0.03f) << c.name;
    // Ends the rows that still play, the looping one among them, or the count after the loop would
    // not be 0.
    source->Stop();
    Time::timeScale = 1;
  }
  EXPECT_EQ(device->playingCount(), 0);
}

TEST_F(NullDeviceSources, StopRewindsAndSeekingMovesThePlayingPosition) {
  auto clip = Tones({{440, 2.f}});
  AudioSource* source = MakeSource(clip.get());
  source->Play();
  Tick(0.5f);
  // Seeking takes effect without a new Play: 1.5 s plus 0.25 s is 1.75 s, still inside the 2 s
  // clip.
  source->time = 1.5f;
  Tick(0.25f);
  EXPECT_NEAR(source->time, 1.75f, 0.03f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time, 0.f);
  source->Play();  // a restart after Stop begins at the start
  Tick(0.1f);
  EXPECT_NEAR(source->time, 0.1f, 0.03f);
}

TEST_F(NullDeviceSources, PlayingNothingOrOnAnInactiveObjectDoesNothing) {
  auto clip = Tones({{440, 1.f}});
  AudioSource* noClip = MakeSource(nullptr);
  noClip->Play();
  EXPECT_FALSE(noClip->isPlaying());
  AudioSource* inactive = MakeSource(clip.get());
  // Deactivated before Play, so the call itself must be refused, not stopped afterwards.
  inactive->gameObject()->SetActive(false);
  inactive->Play();
  EXPECT_FALSE(inactive->isPlaying());
  EXPECT_EQ(device->playingCount(), 0);
}

TEST_F(NullDeviceSources, DeactivationStopsAndPlayOnAwakePlaysOnEveryEnable) {
  // The pooled effect objects of the game are deactivated and reactivated like this.
  auto clip = Tones({{440, 1.f}});
  AudioSource* source = MakeSource(clip.get());
  // The object was already active when this was set, so it takes the off and on below to start the
  // sound.
  source->playOnAwake = true;
  source->gameObject()->SetActive(false);
  source->gameObject()->SetActive(true);
  EXPECT_TRUE(source->isPlaying());
  // Moves the position off 0, so that the last check proves a restart and not a resume.
  Tick(0.3f);
  source->gameObject()->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(device->playingCount(), 0);
  source->gameObject()->SetActive(true);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time, 0.f, 1e-6f);
}

TEST_F(NullDeviceSources, ChangingTheClipOfAPlayingSourceStopsIt) {
  auto a = Tones({{440, 1.f}});
  auto b = Tones({{880, 1.f}});
  AudioSource* source = MakeSource(a.get());
  source->Play();
  source->clip = b.get();
  // The clip is a plain field; the stop is expected once a step has run.
  Tick();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(NullDeviceSources, CopiesKeepSettingsButNotThePlayingState) {
  auto clip = Tones({{440, 1.f}});
  AudioSource* source = MakeSource(clip.get());
  source->volume = 0.3f;
  source->loop = true;
  source->spatialBlend = 1.f;
  source->Play();
  GameObject* copy = Instantiate(*source->gameObject());
  auto* copied = copy->GetComponent<AudioSource>();
  // The copy shares the clip by pointer; the samples are not duplicated.
  EXPECT_EQ(copied->clip, clip.get());
  EXPECT_FLOAT_EQ(copied->volume, 0.3f);
  EXPECT_TRUE(copied->loop);
  EXPECT_FALSE(copied->isPlaying());
  // Only the original counts, so copying a playing source starts nothing.
  EXPECT_EQ(device->playingCount(), 1);
}

TEST_F(NullDeviceSources, DestroyingSourcesClipsOrTheDeviceWhilePlayingIsSafe) {
  auto clip = Tones({{440, 1.f}});
  AudioSource* a = MakeSource(clip.get());
  AudioSource* b = MakeSource(clip.get());
  // A second clip keeps c playing when the first is freed. The count goes from 3 to 2 with a's
  // object and to 1 with b's clip.
  auto other = Tones({{220, 1.f}});
  AudioSource* c = MakeSource(other.get());
  a->Play();
  b->Play();
  c->Play();
  DestroyImmediate(a->gameObject());
  EXPECT_EQ(device->playingCount(), 2);
  clip.reset();  // a clip freed under a playing source stops it
  EXPECT_FALSE(b->isPlaying());
  EXPECT_EQ(device->playingCount(), 1);
  // Freeing the device stops what it still played. TearDown resets the pointer again, which does
  // nothing on an empty unique_ptr.
  device.reset();
  EXPECT_FALSE(c->isPlaying());
  Tick(0.1f);  // no device: sources keep their state and nothing advances
  c->Play();
  EXPECT_TRUE(c->isPlaying());
}

TEST_F(NullDeviceSources, GainFollowsVolumeMuteMasterAndDistance) {
  auto clip = Tones({{440, 1.f}});
  AudioSource* s = MakeSource(clip.get());
  // The listener moves along z only, so the distance is 10 minus listenerZ: 1 m at 9, 10 m at 0,
  // 11 m at -1 and 100 m at -90.
  s->transform()->SetPosition(Vector3(0, 0, 10));
  s->minDistance = 2;
  s->maxDistance = 20;
  struct Case {
    const char* name;
    float volume, blend;
    AudioRolloffMode mode;
    bool mute;
    // Logarithmic gain is minDistance over distance, 2 / 10 = 0.2, held from 20 m on at 2 / 20 =
    // 0.1. Linear falls from 1 at 2 m to 0 at 20 m, so 11 m gives 0.5. A blend of 0.5 averages the
    // flat gain 1 with the distance gain 0.
    float master, listenerZ, gain;
  } cases[] = {
      {"flat ignores distance", 0.5f, 0, AudioRolloffMode::Logarithmic, false, 1, 0, 0.5f},
      {"volume is clamped", 3.f, 0, AudioRolloffMode::Logarithmic, false, 1, 0, 1.f},
      {"mute", 1, 0, AudioRolloffMode::Logarithmic, true, 1, 0, 0.f},
      {"master volume", 1, 0, AudioRolloffMode::Logarithmic, false, 0.5f, 0, 0.5f},
      {"inside min distance", 1, 1, AudioRolloffMode::Logarithmic, false, 1, 9, 1.f},
      {"logarithmic at 10 m", 1, 1, AudioRolloffMode::Logarithmic, false, 1, 0, 0.2f},
      {"logarithmic stops at max", 1, 1, AudioRolloffMode::Logarithmic, false, 1, -90, 0.1f},
      {"linear half way", 1, 1, AudioRolloffMode::Linear, false, 1, -1, 0.5f},
      {"linear beyond max", 1, 1, AudioRolloffMode::Linear, false, 1, -90, 0.f},
      {"half blended", 1, 0.5f, AudioRolloffMode::Linear, false, 1, -90, 0.5f},
  };
  for (const Case& c : cases) {
    s->volume = c.volume;
    s->spatialBlend = c.blend;
    s->rolloffMode = c.mode;
    s->mute = c.mute;
    AudioListener::volume = c.master;
    // The listener's position is an argument, so no listener, Play or Tick is needed.
    EXPECT_NEAR(s->EffectiveGain(Vector3(0, 0, c.listenerZ)), c.gain, 1e-4f) << c.name;
  }
  AudioListener::volume = 1;
}

TEST_F(NullDeviceSources, TheDeviceHearsFromTheFirstEnabledListener) {
  GameObject* first = scene->CreateGameObject("Camera");
  first->transform()->SetPosition(Vector3(1, 2, 3));
  first->AddComponent<AudioListener>();
  GameObject* second = scene->CreateGameObject("Other");
  second->transform()->SetPosition(Vector3(9, 9, 9));
  second->AddComponent<AudioListener>();
  Tick();
  // The position reaches the device in a step, hence a Tick before each check.
  EXPECT_EQ(device->listenerPosition(), Vector3(1, 2, 3));
  first->transform()->SetPosition(Vector3(4, 5, 6));
  Tick();
  EXPECT_EQ(device->listenerPosition(), Vector3(4, 5, 6));
  // With the first listener inactive, the second takes over.
  first->SetActive(false);
  Tick();
  EXPECT_EQ(device->listenerPosition(), Vector3(9, 9, 9));
}

}  // namespace

namespace {

// The app asks for the null device when headless and for the sound card
// otherwise; a machine without one (CI) still gets a device that keeps time.
TEST_F(NullDeviceSources, TheAppAlwaysGetsADeviceThatKeepsTime) {
  // Frees the fixture's null device first, so that the one created below is the current one.
  device.reset();
  for (bool headless : {true, false}) {
    auto chosen = AudioDevice::Create(headless);
    ASSERT_NE(chosen, nullptr);
    // Without headless the backend depends on the machine, so it is not checked.
    if (headless) { EXPECT_EQ(chosen->backend(), AudioDevice::Backend::Null); }
    EXPECT_EQ(AudioDevice::Get(), chosen.get());
    auto clip = Tones({{440, 1.f}});
    AudioSource* source = MakeSource(clip.get());
    source->Play();
    Tick(0.5f);
    EXPECT_TRUE(source->isPlaying());
    // Wider than the 0.03 s used elsewhere, as a real sound card may be keeping the time.
    EXPECT_NEAR(source->time, 0.5f, 0.1f) << "headless " << headless;
    source->Stop();
  }
}

}  // namespace
