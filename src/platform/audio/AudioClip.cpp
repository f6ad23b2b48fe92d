#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <condition_variable>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "platform/audio/AudioDevice.h"

namespace engine {
namespace {

// Clips whose samples are still to be made, oldest first. The worker takes a
// clip's own lock before it lets go of this one, and a clip leaves the queue
// under this lock before it waits on its own, so a clip never dies under the worker.
struct RenderQueue {
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<AudioClip*> clips;
  // The first `asked` clips were asked for by a play, in the order asked.
  size_t asked = 0;
  void Erase(const AudioClip* clip) {
    auto it = std::find(clips.begin(), clips.end(), clip);
    if (it == clips.end()) return;
    if (size_t(it - clips.begin()) < asked) --asked;
    clips.erase(it);
  }
};
RenderQueue& Queue() {
  static RenderQueue queue;
  return queue;
}

}  // namespace

AudioClip::~AudioClip() {
  CancelDeferred();
  // Sources that still play this clip must let go of it before its samples vanish.
  if (AudioDevice* device = AudioDevice::Get()) device->ForgetClip(this);
}

std::unique_ptr<AudioClip> AudioClip::Create(const std::string& name, std::vector<float> samples, int frequency) {
  auto clip = CreateAsset<AudioClip>(name);
  clip->samples = std::move(samples);
  clip->frequency = frequency;
  return clip;
}

void AudioClip::SetSamples(std::vector<float> newSamples, int newFrequency) {
  CancelDeferred();
  if (AudioDevice* device = AudioDevice::Get()) device->ForgetClip(this);
  samples = std::move(newSamples);
  frequency = newFrequency;
  streamLength_ = 0;
}

void AudioClip::DeferSamples(int64_t length) {
  {
    std::lock_guard lock(deferred_.mutex);
    samples.clear();
    deferredLength_ = length;
    deferred_.pending.store(true, std::memory_order_release);
  }
  RenderQueue& q = Queue();
  std::lock_guard lock(q.mutex);
  if (std::find(q.clips.begin(), q.clips.end(), this) == q.clips.end()) q.clips.push_back(this);
  q.wake.notify_one();
}

void AudioClip::CancelDeferred() {
  RenderQueue& q = Queue();
  {
    std::lock_guard lock(q.mutex);
    q.Erase(this);
  }
  // Waits out a render the worker has in hand.
  std::lock_guard lock(deferred_.mutex);
  deferred_.pending.store(false, std::memory_order_release);
}

void AudioClip::RenderIfPending() {
  if (!deferred_.pending.load(std::memory_order_acquire)) return;
  RenderDeferred();
  deferred_.pending.store(false, std::memory_order_release);
}

void AudioClip::EnsureSamples() const {
  if (!deferred_.pending.load(std::memory_order_acquire)) return;
  auto* self = const_cast<AudioClip*>(this);
  {
    RenderQueue& q = Queue();
    std::lock_guard lock(q.mutex);
    q.Erase(self);
  }
  std::lock_guard lock(deferred_.mutex);
  self->RenderIfPending();
}

void AudioClip::RequestSamples() const {
  if (samplesReady()) return;
  auto* self = const_cast<AudioClip*>(this);
  RenderQueue& q = Queue();
  std::lock_guard lock(q.mutex);
  auto it = std::find(q.clips.begin(), q.clips.end(), self);
  // Not queued: the worker has it in hand already.
  if (it == q.clips.end() || size_t(it - q.clips.begin()) < q.asked) return;
  // After the clips asked for before it.
  std::rotate(q.clips.begin() + ptrdiff_t(q.asked), it, it + 1);
  ++q.asked;
}

ClipRenderWorker::ClipRenderWorker() : thread_([this] { Run(); }) {}

ClipRenderWorker::~ClipRenderWorker() {
  {
    std::lock_guard lock(Queue().mutex);
    stop_ = true;
  }
  Queue().wake.notify_all();
  thread_.join();
}

void ClipRenderWorker::Run() {
#ifdef __linux__
  // The lowest share of a core: sharing one with the game's thread, it yields to
  // the frames instead of stretching them (a phone has other cores for it).
  setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 19);
#endif
  RenderQueue& q = Queue();
  for (;;) {
    std::unique_lock lock(q.mutex);
    q.wake.wait(lock, [&] { return stop_.load() || !q.clips.empty(); });
    if (stop_) return;
    AudioClip* clip = q.clips.front();
    q.Erase(clip);
    std::lock_guard clipLock(clip->deferred_.mutex);
    lock.unlock();
    clip->RenderIfPending();
  }
}

void ClipRenderWorker::RenderAllNow() {
  for (;;) {
    AudioClip* clip = nullptr;
    {
      std::lock_guard lock(Queue().mutex);
      if (Queue().clips.empty()) return;
      clip = Queue().clips.front();
    }
    clip->EnsureSamples();
  }
}

int ClipRenderWorker::pendingCount() {
  std::lock_guard lock(Queue().mutex);
  return int(Queue().clips.size());
}

}  // namespace engine
