#include "platform/core/RoutineScheduler.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace engine {

// ---------------------------------------------------------------------------
// Routine and the clock the waits read

namespace {
// Free frames by size class of 64 bytes, per thread so a worker that ever runs
// a routine cannot race the main thread.
// Sanitizer builds allocate every frame afresh so that stale handles are caught.
constexpr std::size_t kFrameClass = 64;
constexpr std::size_t kPooledClasses = 32;  // frames up to 2 KiB
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif
std::vector<void*>& FreeFrames(std::size_t sizeClass) {
  // Never destroyed: routines may still end during static destruction.
  thread_local auto* lists = new std::vector<void*>[kPooledClasses];
  return lists[sizeClass];
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t sizeClass = (size + kFrameClass - 1) / kFrameClass;
  if (!kPoolFrames || sizeClass >= kPooledClasses) return ::operator new(size);
  std::vector<void*>& list = FreeFrames(sizeClass);
  if (list.empty()) return ::operator new(sizeClass* kFrameClass);
  void* frame = list.back();
  list.pop_back();
  return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t sizeClass = (size + kFrameClass - 1) / kFrameClass;
  if (!kPoolFrames || sizeClass >= kPooledClasses) return ::operator delete(frame);
  std::vector<void*>& list = FreeFrames(sizeClass);
  // Growing the list can fail only when memory is gone; the frame is then released.
  try {
    list.push_back(frame);
  } catch (...) {
    ::operator delete(frame);
  }
}

void Routine::promise_type::unhandled_exception() {
  // Game logic throws nothing; an exception escaping a routine is a programmer error.
  ENGINE_ASSERT(false, "an exception escaped a timed routine");
}

bool Routine::await_ready() noexcept {
  if (!handle_) return true;
  handle_.resume();  // the child runs at once up to its first wait
  return handle_.promise().done;
}

void Routine::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
  auto& p = parent.promise();
  p.wait = WaitKind::Child;
  p.waitFromFrame = detail::CurrentFrame();
  p.child = handle_;
}

namespace detail {
int CurrentFrame() { return Time::frameCount; }
double CurrentScaledTime() { return Time::time; }
double CurrentRealTime() { return Time::realtimeSinceStartup; }
}  // namespace detail

namespace {
bool WaitIsOver(Routine::promise_type& p) {
  if (Time::frameCount <= p.waitFromFrame) return false;  // every wait lasts into the next frame
  switch (p.wait) {
    case WaitKind::None:
    case WaitKind::Frames:
      return true;
    case WaitKind::ScaledSeconds:
      return Time::time >= p.wakeAt;
    case WaitKind::RealSeconds:
      return Time::realtimeSinceStartup >= p.wakeAt;
    case WaitKind::Until:
      return !p.until || p.until();
    case WaitKind::Child:
      return false;
  }
  return false;
}
}  // namespace

// ---------------------------------------------------------------------------
// Scheduler

RoutineScheduler::~RoutineScheduler() { Clear(); }

Coroutine RoutineScheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  uint32_t id = nextId_++;
  if (id == 0) id = nextId_++;
  routines_.push_back(Entry{h, owner, id, false});
  ++owner->runningRoutines_;
  size_t index = routines_.size() - 1;
  ++resuming_;
  h.resume();  // runs at once up to the first wait
  --resuming_;
  // The body may have started routines (the vector moved) or stopped itself.
  for (size_t i = index; i < routines_.size(); ++i) {
    if (routines_[i].id != id) continue;
    if (h.promise().done && !routines_[i].stopped) {
      routines_[i].stopped = true;
      --owner->runningRoutines_;
      needsSweep_ = true;
    }
    break;
  }
  if (resuming_ == 0 && needsSweep_) Sweep();
  return Coroutine{id};
}

void RoutineScheduler::Stop(Coroutine handle) {
  for (auto& e : routines_)
    if (e.id == handle.id && !e.stopped) {
      e.stopped = true;
      --e.owner->runningRoutines_;
      needsSweep_ = true;
      break;
    }
}

void RoutineScheduler::StopAll(Component* owner) {
  if (owner->runningRoutines_ == 0) return;
  for (auto& e : routines_)
    if (e.owner == owner && !e.stopped) {
      e.stopped = true;
      needsSweep_ = true;
    }
  owner->runningRoutines_ = 0;
}

void RoutineScheduler::Invoke(Component* owner, const MethodInfo* method, float delay, float rate) {
  invokes_.push_back(InvokeEntry{Ptr<Component>(owner), method, Time::time + double(std::max(0.f, delay)), rate,
                                 Time::frameCount, false});
}

void RoutineScheduler::CancelInvokes(Component* owner, const std::string* method) {
  for (auto& e : invokes_)
    if (e.owner.get() == owner && (!method || e.method->name == *method)) e.cancelled = true;
}

bool RoutineScheduler::IsInvoking(const Component* owner, const std::string& method) const {
  for (auto& e : invokes_)
    if (!e.cancelled && e.owner.get() == owner && e.method->name == method) return true;
  return false;
}

void RoutineScheduler::DestroyLater(Object* target, float delay) {
  delayedDestroys_.push_back(DelayedDestroy{Ptr<Object>(target), Time::time + double(delay)});
}

bool RoutineScheduler::Advance(Routine::Handle root) {
  // Walk to the innermost routine this chain is waiting on.
  Routine::Handle chain[32];
  int depth = 0;
  chain[depth++] = root;
  while (chain[depth - 1].promise().wait == WaitKind::Child && chain[depth - 1].promise().child && depth < 32)
    chain[depth] = chain[depth - 1].promise().child, ++depth;
  Routine::Handle h = chain[depth - 1];
  if (!WaitIsOver(h.promise())) return false;
  h.promise().wait = WaitKind::None;
  h.resume();
  // A finished child hands control straight back to its parent.
  while (h.promise().done && depth > 1) {
    --depth;
    Routine::Handle parent = chain[depth - 1];
    parent.promise().child = {};
    parent.promise().wait = WaitKind::None;
    parent.resume();
    h = parent;
  }
  return root.promise().done;
}

void RoutineScheduler::Step() {
  ++resuming_;
  const size_t n = routines_.size();  // routines started during the step wait for the next one
  for (size_t i = 0; i < n; ++i) {
    if (routines_[i].stopped) continue;
    Routine::Handle h = routines_[i].root;
    uint32_t id = routines_[i].id;
    if (Advance(h)) {
      // Find it again: the body may have started routines and moved the vector.
      Entry& e = routines_[i];
      if (e.id == id && !e.stopped) {
        e.stopped = true;
        --e.owner->runningRoutines_;
        needsSweep_ = true;
      }
    }
  }
  --resuming_;
  if (resuming_ == 0 && needsSweep_) Sweep();

  // Delayed calls, in the order they were scheduled.
  const size_t m = invokes_.size();
  bool anyDone = false;
  for (size_t i = 0; i < m; ++i) {
    InvokeEntry& e = invokes_[i];
    if (e.cancelled) {
      anyDone = true;
      continue;
    }
    Component* owner = e.owner.get();
    if (!owner) {
      e.cancelled = true;
      anyDone = true;
      continue;
    }
    if (Time::frameCount <= e.fromFrame || Time::time < e.dueAt) continue;
    const MethodInfo* method = e.method;
    if (e.rate > 0.f) {
      e.dueAt += e.rate;
      e.fromFrame = Time::frameCount;
    } else {
      e.cancelled = true;
      anyDone = true;
    }
    method->invoke(*owner, MethodArg{});
  }
  if (anyDone)
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& e) { return e.cancelled; }),
                   invokes_.end());

  if (!delayedDestroys_.empty()) {
    for (auto& d : delayedDestroys_)
      if (Time::time >= d.dueAt) {
        if (Object* o = d.target.get()) Destroy(o);
        d.target = nullptr;
        d.dueAt = -1;
      }
    delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                          [](const DelayedDestroy& d) { return d.dueAt < 0; }),
                           delayedDestroys_.end());
  }
}

void RoutineScheduler::Sweep() {
  needsSweep_ = false;
  size_t w = 0;
  for (size_t r = 0; r < routines_.size(); ++r) {
    if (routines_[r].stopped) {
      routines_[r].root.destroy();
      continue;
    }
    routines_[w++] = routines_[r];
  }
  routines_.resize(w);
}

void RoutineScheduler::Clear() {
  for (auto& e : routines_) {
    if (!e.stopped && e.owner) --e.owner->runningRoutines_;
    e.root.destroy();
  }
  routines_.clear();
  invokes_.clear();
  delayedDestroys_.clear();
}

}  // namespace engine
