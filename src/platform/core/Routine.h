// Timed routines as C++20 coroutines.
//
//   engine::Routine Flash() {
//     co_await engine::WaitForSeconds(0.4f);        // scaled time: pauses with timeScale 0
//     co_await engine::WaitForSecondsRealtime(3);   // real time
//     co_await engine::NextFrame();
//     co_await OtherRoutine();                      // runs a nested routine to its end
//   }
//   Coroutine c = StartCoroutine(Flash());
//
// Every wait lasts at least until the next frame's routine step. Resuming a
// waiting routine allocates nothing.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Component;
class RoutineScheduler;

enum class WaitKind : uint8_t { None, Frames, ScaledSeconds, RealSeconds, Until, Child };

/// Handle of a started routine, for StopCoroutine. Zero is no routine.
struct Coroutine {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const Coroutine&) const = default;
};

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    int waitFromFrame = 0;
    double wakeAt = 0;  // scaled or real seconds, by `wait`
    std::function<bool()> until;
    std::coroutine_handle<promise_type> child;  // nested routine being awaited
    bool done = false;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      done = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();
    // Frames are recycled by size, so routines started every few frames
    // (interruptions, immunities) cost no heap allocation once warmed up.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() { Reset(); }

  /// Gives up ownership of the coroutine frame (the scheduler takes it).
  Handle Release() { return std::exchange(handle_, {}); }
  bool valid() const { return bool(handle_); }

  // Awaiting a routine runs it as a child: it starts at once and the parent
  // resumes when it ends.
  bool await_ready() noexcept;
  void await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
  void await_resume() noexcept {}

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
int CurrentFrame();
double CurrentScaledTime();
double CurrentRealTime();
}  // namespace detail

/// Waits `seconds` of scaled time.
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::ScaledSeconds;
    p.waitFromFrame = detail::CurrentFrame();
    p.wakeAt = detail::CurrentScaledTime() + seconds;
  }
  void await_resume() const noexcept {}
};

/// Waits `seconds` of real time, whatever the time scale.
struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::RealSeconds;
    p.waitFromFrame = detail::CurrentFrame();
    p.wakeAt = detail::CurrentRealTime() + seconds;
  }
  void await_resume() const noexcept {}
};

/// Waits until the next frame's routine step.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Frames;
    p.waitFromFrame = detail::CurrentFrame();
  }
  void await_resume() const noexcept {}
};

/// Waits until `condition` holds, checked once per frame.
struct WaitUntil {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Until;
    p.waitFromFrame = detail::CurrentFrame();
    p.until = std::move(condition);
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
