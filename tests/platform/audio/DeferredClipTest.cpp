// Synthesised clips make their samples on the background worker or on first
// need: either way the same samples as rendering at once, a length known before
// they are made, and a clip that goes away while it waits (or while the worker
// holds it) takes nothing down.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "AudioTestSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundAssets.h"
#include "platform/audio/SynthMusic.h"
#include "platform/audio/SynthSound.h"

using namespace engine;
using nlohmann::json;

namespace {

const json kBlip = json::parse(R"({"type": "SynthSound", "duration": 0.2,
  "layers": [{"wave": "saw", "frequency": 220, "envelope": {"attack": 0.01, "decay": 0.1, "sustain": 0.5}}]})");
const json kSong = json::parse(R"({"type": "SynthMusic", "tempo": 240, "bars": 2, "loopStartBar": 1,
  "instruments": {"beep": {"root": "A4", "layers": [{"wave": "sine", "frequency": 440}]}},
  "tracks": [{"instrument": "beep", "patterns": {"a": "A4 C5 E5 ."}}]})");

std::unique_ptr<AudioClip> Load(const json& doc, const std::string& id) {
  synth::Problems problems;
  auto clip = SoundAssetFromJson(doc, id, problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  return clip;
}

TEST(DeferredClips, OnDemandAndWorkerMakeWhatAnImmediateRenderMakes) {
  for (const json* doc : {&kBlip, &kSong}) {
    auto onDemand = Load(*doc, "a");
    auto byWorker = Load(*doc, "b");
    EXPECT_FALSE(onDemand->samplesReady()) << "loading does not synthesise";
    EXPECT_TRUE(onDemand->samples.empty());

    // The reference: rendered at once.
    auto reference = Load(*doc, "c");
    if (auto* sound = dynamic_cast<SynthSound*>(reference.get())) sound->Synthesise();
    if (auto* music = dynamic_cast<SynthMusic*>(reference.get())) {
      synth::Problems ignored;
      music->Synthesise(ignored);
    }
    ASSERT_TRUE(reference->samplesReady());
    ASSERT_FALSE(reference->samples.empty());

    EXPECT_EQ(onDemand->sampleCount(), reference->sampleCount()) << "the length is known before the samples";
    EXPECT_EQ(onDemand->loopStart, reference->loopStart);
    EXPECT_EQ(onDemand->loopEnd, reference->loopEnd);
    EXPECT_FALSE(onDemand->samplesReady()) << "asking for the length makes nothing";
    onDemand->EnsureSamples();
    {
      ClipRenderWorker worker;
      for (int i = 0; i < 500 && !byWorker->samplesReady(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(byWorker->samplesReady());
    for (AudioClip* clip : {onDemand.get(), byWorker.get()}) {
      EXPECT_EQ(clip->loopStart, reference->loopStart);
      EXPECT_EQ(clip->loopEnd, reference->loopEnd);
      if (!clip->streamed()) {
        EXPECT_EQ(clip->Samples(), reference->Samples());
        continue;
      }
      // A streamed song plays, loop after loop, what the whole render holds.
      EXPECT_TRUE(clip->samples.empty());
      const size_t n = size_t(3 * reference->sampleCount());
      const auto heard = audio_test::Played(*clip, n), whole = audio_test::Played(*reference, n);
      float worst = 0;
      for (size_t i = 0; i < n; ++i) worst = std::max(worst, std::abs(heard[i] - whole[i]));
      EXPECT_LT(worst, 2e-3f);
    }
  }
}

// The length a sound is known by from its patch is the length it renders to.
TEST(DeferredClips, ASoundsLengthIsKnownFromItsPatch) {
  const char* cases[] = {
      R"({"type": "SynthSound", "layers": [{"wave": "sine", "envelope": {"attack": 0.01, "decay": 0.1}}]})",
      R"({"type": "SynthSound", "echo": {"delay": 0.07, "feedback": 0.4, "mix": 0.5},
          "layers": [{"wave": "noise", "delay": 0.05, "envelope": {"decay": 0.2, "release": 0.3}},
                     {"wave": "square", "frequency": 110, "envelope": {"hold": 0.1, "decay": 0.05}}]})",
      R"({"type": "SynthSound", "duration": 0.25, "echo": {"delay": 0.1, "feedback": 0.5, "mix": 0.4},
          "layers": [{"wave": "saw", "envelope": {"decay": 0.6}}]})",
      R"({"type": "SynthSound", "duration": 0.5, "loop": true, "layers": [{"wave": "triangle", "frequency": 220,
          "envelope": {"sustain": 1, "length": 0.8}}]})",
      R"({"type": "SynthSound", "layers": [{"wave": "sine", "delay": 0.3, "envelope": {"attack": 0, "decay": 0.01}}]})",
  };
  for (const char* text : cases) {
    auto clip = Load(json::parse(text), "sound");
    const int64_t known = clip->sampleCount();
    ASSERT_FALSE(clip->samplesReady());
    EXPECT_EQ(int64_t(clip->Samples().size()), known) << text;
    EXPECT_EQ(clip->sampleCount(), known) << text;
  }
}

TEST(DeferredClips, ClipsMayGoWhileTheWorkerRuns) {
  std::vector<std::unique_ptr<AudioClip>> clips;
  for (int i = 0; i < 24; ++i) clips.push_back(Load(i % 6 ? kBlip : kSong, "clip" + std::to_string(i)));
  ClipRenderWorker worker;
  // Drop every other clip straight away: some wait in the queue, one may be in the worker's hands.
  for (size_t i = 0; i < clips.size(); i += 2) clips[i].reset();
  for (auto& clip : clips) {
    if (clip) {
      EXPECT_FALSE(clip->Samples().empty());
    }
  }
  clips.clear();
  EXPECT_EQ(ClipRenderWorker::pendingCount(), 0);
}

}  // namespace
