// AudioClip: mono PCM samples in memory, with optional loop points. Clips are
// data assets: they live as long as the program and are shared by plain pointer.
//
// A synthesised clip makes its samples after the assets load, on the background
// worker the host starts with the game (ClipRenderWorker), so neither start-up
// nor a frame waits on the synthesiser. Its length and loop points are known
// from the asset at once: what the game sees of a clip (how long it plays, when
// a one-shot ends) never depends on when its samples became ready. A device
// that needs the samples asks for them (RequestSamples: the clip goes first in
// the worker's queue) and starts the voice once they are made; tools and tests
// make them on the spot (EnsureSamples).
//
// A streamed clip (music) holds no samples at all: a device that plays it opens
// a ClipStream and asks it for the next piece as the queued ones are heard (the
// OpenAL devices ask from a streaming thread of their own).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/DataAsset.h"

namespace engine {

/// Reads a streamed clip's samples in order, piece by piece.
class ClipStream {
 public:
  virtual ~ClipStream() = default;
  /// Writes the next samples into `out`, at most `count`: fewer only where a clip
  /// that does not `loop` ends (0 once it has). Looping goes from the loop end
  /// back to the loop start. Must not allocate: devices call it piece after piece,
  /// from a thread other than the one that opened it (one thread at a time).
  virtual size_t Read(float* out, size_t count, bool loop) = 0;
  /// Where in the clip the next sample read lies, in samples.
  virtual int64_t position() const = 0;
};

class AudioClip : public DataAsset {
 public:
  AudioClip() = default;
  AudioClip(const AudioClip&) = default;
  ~AudioClip() override;

  /// A clip that owns `samples` (mono, -1..1) at `frequency` samples per second.
  static std::unique_ptr<AudioClip> Create(const std::string& name, std::vector<float> samples, int frequency = 44100);

  /// Samples per second.
  int frequency = 44100;
  /// Mono samples in -1..1 (read them through Samples(): a deferred clip's are empty until made).
  std::vector<float> samples;
  /// Looping plays from the start, then repeats [loopStart, loopEnd) (in samples;
  /// loopEnd 0 means the end of the clip).
  int64_t loopStart = 0;
  int64_t loopEnd = 0;

  /// The samples, made first if they are still to be made.
  const std::vector<float>& Samples() const {
    EnsureSamples();
    return samples;
  }
  /// Makes the samples now if they are still to be made; safe from any thread.
  void EnsureSamples() const;
  /// Has the worker make the samples before any other clip's; returns at once.
  void RequestSamples() const;
  /// False while a deferred clip's samples (a streamed clip's score) are still to be made.
  bool samplesReady() const { return !deferred_.pending.load(std::memory_order_acquire); }

  /// The length in samples, known whether or not the samples are made yet.
  int64_t sampleCount() const {
    if (streamLength_ > 0) return streamLength_;
    // `samples` belongs to the worker until the clip is ready.
    if (!samplesReady()) return deferredLength_;
    return int64_t(samples.size());
  }
  /// True when the clip is heard through OpenStream instead of its samples.
  bool streamed() const { return streamLength_ > 0; }
  /// A reader from `startSample` on (made ready first); null for a clip that is not streamed.
  std::unique_ptr<ClipStream> OpenStream(int64_t startSample) const {
    if (!streamed()) return nullptr;
    EnsureSamples();
    return OpenReadyStream(startSample);
  }
  /// Seconds.
  float length() const { return frequency > 0 ? float(sampleCount()) / float(frequency) : 0.f; }
  int64_t LoopEndSample() const {
    const int64_t count = sampleCount();
    return loopEnd > 0 && loopEnd <= count ? loopEnd : count;
  }
  int64_t LoopStartSample() const {
    const int64_t end = LoopEndSample();
    return loopStart >= 0 && loopStart < end ? loopStart : 0;
  }
  float loopStartTime() const { return frequency > 0 ? float(LoopStartSample()) / float(frequency) : 0.f; }
  float loopEndTime() const { return frequency > 0 ? float(LoopEndSample()) / float(frequency) : 0.f; }
  /// Replaces the samples; devices that uploaded the old ones drop their copies.
  void SetSamples(std::vector<float> newSamples, int newFrequency);

 protected:
  /// Leaves the samples to RenderDeferred, run by the worker or on first need.
  /// `length` is the sample count they will have; the loop points are set before.
  void DeferSamples(int64_t length);
  /// Makes a deferred clip's samples (assign `samples` directly: no device can hold
  /// the clip yet; the length and loop points are already set). Runs once, on any thread.
  virtual void RenderDeferred() {}
  /// OpenStream of a streamed clip whose samples are ready.
  virtual std::unique_ptr<ClipStream> OpenReadyStream(int64_t /*startSample*/) const { return nullptr; }
  /// Called first in the destructor of a class that defers: the worker must let
  /// go of the clip before the part that renders is gone.
  void CancelDeferred();
  /// Length in samples of a clip that streams instead of holding its samples.
  int64_t streamLength_ = 0;
  /// Length in samples of a clip whose samples are still to be made.
  int64_t deferredLength_ = 0;

 private:
  friend class ClipRenderWorker;
  struct Deferred {
    Deferred() = default;
    Deferred(const Deferred& other) : pending(other.pending.load()) {}
    Deferred& operator=(const Deferred&) = delete;
    std::mutex mutex;
    std::atomic<bool> pending{false};
  };
  /// Renders under the lock if still pending.
  void RenderIfPending();
  mutable Deferred deferred_;
};

/// Makes every deferred clip's samples on a thread of its own, one clip after
/// another (those asked for first), so a sound's first play does not stall a
/// frame. Stops (after the clip in hand) when destroyed.
class ClipRenderWorker {
 public:
  ClipRenderWorker();
  ~ClipRenderWorker();
  ClipRenderWorker(const ClipRenderWorker&) = delete;
  ClipRenderWorker& operator=(const ClipRenderWorker&) = delete;
  /// Makes every deferred clip's samples on the calling thread (benchmarks, tools).
  static void RenderAllNow();
  /// Clips still waiting for their samples.
  static int pendingCount();

 private:
  void Run();
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace engine
