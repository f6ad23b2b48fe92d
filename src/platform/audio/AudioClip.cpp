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

void AudioClip::DeferSamples() {
  {
    std::lock_guard lock(deferred_.mutex);
    samples.clear();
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
    q.clips.erase(std::remove(q.clips.begin(), q.clips.end(), this), q.clips.end());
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
    q.clips.erase(std::remove(q.clips.begin(), q.clips.end(), self), q.clips.end());
  }
  std::lock_guard lock(deferred_.mutex);
  self->RenderIfPending();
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
    q.clips.erase(q.clips.begin());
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
