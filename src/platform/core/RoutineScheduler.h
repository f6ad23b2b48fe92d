// Runs started routines and delayed calls between frames, in scaled or real time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Type.h"

namespace engine {

class Component;

class RoutineScheduler {
 public:
  ~RoutineScheduler();

  Coroutine Start(Component* owner, Routine routine);
  void Stop(Coroutine handle);
  /// Ends every routine of `owner` (they never resume).
  void StopAll(Component* owner);

  void Invoke(Component* owner, const MethodInfo* method, float delay, float rate);
  void CancelInvokes(Component* owner, const std::string* method);
  bool IsInvoking(const Component* owner, const std::string& method) const;

  /// Destroys `target` after `delay` seconds of scaled time.
  void DestroyLater(Object* target, float delay);

  /// Resumes routines whose wait is over and makes the delayed calls that are due.
  void Step();
  size_t routineCount() const { return routines_.size(); }
  /// Frees every routine frame (scene teardown).
  void Clear();

 private:
  struct Entry {
    Routine::Handle root;
    Component* owner;
    uint32_t id;
    bool stopped;
  };
  struct InvokeEntry {
    Ptr<Component> owner;
    const MethodInfo* method;
    double dueAt;
    float rate;
    int fromFrame;
    bool cancelled;
  };
  /// Resumes the innermost due routine of the chain; true when the whole chain has ended.
  bool Advance(Routine::Handle root);
  void Sweep();

  std::vector<Entry> routines_;
  std::vector<InvokeEntry> invokes_;
  struct DelayedDestroy {
    Ptr<Object> target;
    double dueAt;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  uint32_t nextId_ = 1;
  int resuming_ = 0;  // frames are destroyed only when no routine is running
  bool needsSweep_ = false;
};

}  // namespace engine
