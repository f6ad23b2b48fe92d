// Streamed clips are made on the device's streaming thread, never on the game's,
// and are still heard exactly as played: without gaps however slowly they are
// made, following stop, start, seek and volume at once, and letting go cleanly.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

#include "AudioTestSupport.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace audio_test;

namespace {

constexpr int kRate = 44100;

// A streamed clip of two tones, 300 Hz for its first half and 1200 Hz for the
// second, made piece by piece as slowly as asked; it notes which threads read it.
class TwoToneStream : public AudioClip {
 public:
  TwoToneStream(float seconds, std::chrono::microseconds perPiece) : perPiece_(perPiece) {
    name = "two_tones";
    frequency = kRate;
    streamLength_ = int64_t(seconds * kRate);
  }
  ~TwoToneStream() override {
    if (AudioDevice* device = AudioDevice::Get()) device->ForgetClip(this);
  }
  std::atomic<int> reads{0}, readsOnGameThread{0};
  std::thread::id gameThread = std::this_thread::get_id();

 private:
  std::unique_ptr<ClipStream> OpenReadyStream(int64_t startSample) const override {
    return std::make_unique<Reader>(*this, startSample);
  }
  class Reader final : public ClipStream {
   public:
    Reader(const TwoToneStream& clip, int64_t at) : clip_(const_cast<TwoToneStream&>(clip)), at_(at) {}
    size_t Read(float* out, size_t count, bool loop) override {
      ++clip_.reads;
      if (std::this_thread::get_id() == clip_.gameThread) ++clip_.readsOnGameThread;
      if (clip_.perPiece_.count() > 0) std::this_thread::sleep_for(clip_.perPiece_);
      const int64_t end = clip_.streamLength_;
      size_t n = 0;
      for (; n < count; ++n) {
        if (at_ >= end) {
          if (!loop) break;
          at_ = 0;
        }
        const double hz = at_ < end / 2 ? 300.0 : 1200.0;
        out[n] = 0.8f * float(std::sin(2 * std::numbers::pi * hz * double(at_) / kRate));
        ++at_;
      }
      return n;
    }
    int64_t position() const override { return at_; }

   private:
    TwoToneStream& clip_;
    int64_t at_;
  };
  std::chrono::microseconds perPiece_;
};

class StreamingThread : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    device = AudioDevice::CreateLoopback(kRate);
    ASSERT_NE(device, nullptr);
  }
  void TearDown() override {
    EngineTest::TearDown();
    device.reset();
  }
  AudioSource* MakeSource(AudioClip* clip) {
    auto* source = scene->CreateGameObject("Speaker")->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->clip = clip;
    return source;
  }
  std::vector<float> Heard() {
    auto mono = Mono(device->captured());
    device->ClearCaptured();
    return mono;
  }
  static void ExpectNoGap(const std::vector<float>& heard, size_t from = 0) {
    for (size_t at = from; at + kRate / 20 <= heard.size(); at += kRate / 20)
      ASSERT_GT(Rms(heard, at, at + kRate / 20), 0.1f) << "silent at " << float(at) / kRate << " s";
  }
  std::unique_ptr<AudioDevice> device;
};

// Frames far faster than real time against a stream that takes a while for each piece:
// every frame's mix waits for its piece instead of going silent.
TEST_F(StreamingThread, ASlowStreamIsMadeOffTheGameThreadAndHeardWithoutAGap) {
  TwoToneStream clip(1.f, std::chrono::microseconds(3000));
  AudioSource* source = MakeSource(&clip);
  source->loop = true;
  source->Play();
  Tick(2.5f);
  EXPECT_TRUE(source->isPlaying());
  auto heard = Heard();
  ASSERT_GE(heard.size(), size_t(kRate * 2.4f));
  ExpectNoGap(heard, kRate / 100);
  EXPECT_NEAR(Frequency(heard, kRate / 10, kRate * 4 / 10, kRate), 300.f, 15.f);
  EXPECT_NEAR(Frequency(heard, kRate * 6 / 10, kRate * 9 / 10, kRate), 1200.f, 30.f);
  EXPECT_NEAR(Frequency(heard, kRate * 11 / 10, kRate * 14 / 10, kRate), 300.f, 15.f) << "looped to the start";
  EXPECT_GT(clip.reads.load(), 100);
  EXPECT_EQ(clip.readsOnGameThread.load(), 0);
}

TEST_F(StreamingThread, VolumeSeekStopAndStartReachAStreamAtOnce) {
  TwoToneStream clip(2.f, std::chrono::microseconds(0));
  AudioSource* source = MakeSource(&clip);
  source->loop = true;
  source->Play();
  Tick(0.3f);
  const float full = Rms(Heard());
  ASSERT_GT(full, 0.2f);

  source->volume = 0.25f;
  Frames(1);
  Heard();
  Tick(0.3f);
  EXPECT_NEAR(Rms(Heard()) / full, 0.25f, 0.03f);

  source->volume = 1.f;
  source->time = 1.2f;  // into the high tone
  Frames(1);
  Heard();
  EXPECT_NEAR(source->time, 1.2f, 0.03f);
  Tick(0.3f);
  auto heard = Heard();
  EXPECT_NEAR(Frequency(heard, 0, heard.size(), kRate), 1200.f, 30.f);
  EXPECT_NEAR(source->time, 1.52f, 0.05f);

  source->Stop();
  EXPECT_EQ(device->streamedSamplesHeld(), 0u);
  Frames(1);
  Heard();
  Tick(0.2f);
  EXPECT_LT(Rms(Heard()), 1e-4f);

  source->Play();
  Tick(0.3f);
  heard = Heard();
  ExpectNoGap(heard, kRate / 100);
  EXPECT_NEAR(Frequency(heard, 0, heard.size(), kRate), 300.f, 15.f) << "a fresh start plays from the top";

  // Stopped and started again within frames, as a scene change does to its music.
  for (int i = 0; i < 40; ++i) {
    source->Stop();
    source->Play();
    if (i % 3 == 0) Frames(1);
  }
  Heard();
  Tick(0.2f);
  ExpectNoGap(Heard());
  EXPECT_EQ(clip.readsOnGameThread.load(), 0);
}

TEST_F(StreamingThread, AOneShotStreamEndsOnItsOwnAndLetsGoOfItsQueue) {
  TwoToneStream clip(0.5f, std::chrono::microseconds(0));
  AudioSource* source = MakeSource(&clip);
  source->Play();
  Tick(0.8f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(device->streamedSamplesHeld(), 0u);
  EXPECT_NEAR(AudibleSeconds(Heard(), kRate), 0.5f, 0.05f);
}

// The clip, then the device, going while a stream plays (a scene change, then shutdown).
TEST_F(StreamingThread, AClipOrDeviceThatGoesWhileStreamingLeavesNothingBehind) {
  auto clip = std::make_unique<TwoToneStream>(1.f, std::chrono::microseconds(500));
  AudioSource* source = MakeSource(clip.get());
  source->loop = true;
  source->Play();
  Tick(0.2f);
  clip.reset();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(device->streamedSamplesHeld(), 0u);

  TwoToneStream another(1.f, std::chrono::microseconds(500));
  source->clip = &another;
  source->Play();
  Tick(0.1f);
  EXPECT_GT(device->streamedSamplesHeld(), 0u);
  device.reset();
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
