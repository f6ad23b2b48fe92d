// Synthesised clips make their samples on first need or on the background
// worker: either way the same samples as rendering at once, and a clip that
// goes away while it waits (or while the worker holds it) takes nothing down.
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
  EXPECT_TRUE(problems.empty());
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

    EXPECT_EQ(onDemand->sampleCount(), reference->sampleCount()) << "asking for the length makes the samples";
    EXPECT_TRUE(onDemand->samplesReady());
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

TEST(DeferredClips, ClipsMayGoWhileTheWorkerRuns) {
  std::vector<std::unique_ptr<AudioClip>> clips;
  for (int i = 0; i < 24; ++i) clips.push_back(Load(i % 6 ? kBlip : kSong, "clip" + std::to_string(i)));
  ClipRenderWorker worker;
  // Drop every other clip straight away: some wait in the queue, one may be in the worker's hands.
  for (size_t i = 0; i < clips.size(); i += 2) clips[i].reset();
  for (auto& clip : clips)
    if (clip) EXPECT_FALSE(clip->Samples().empty());
  clips.clear();
  EXPECT_EQ(ClipRenderWorker::pendingCount(), 0);
}

}  // namespace
