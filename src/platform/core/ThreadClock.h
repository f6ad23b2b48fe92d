// The calling thread's own clock: the CPU time it has used and how often it
// stopped running, so a slow frame can tell work from waiting.
#pragma once

#include <cstdint>

namespace engine {

/// CPU time the calling thread has used so far, in milliseconds.
double ThreadCpuMs();

/// How often the calling thread has stopped running so far.
struct ThreadSwitches {
  int64_t blocked = 0;    ///< it waited of its own accord: a lock, a file, a sleep
  int64_t preempted = 0;  ///< the system gave its core to another thread while it could run
};
ThreadSwitches ThreadSwitchCounts();

}  // namespace engine
