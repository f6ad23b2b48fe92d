/*
 * Asks Linux for the calling thread's CPU time and context switch counts; if getrusage fails, both
 * counts come back as zero.
 */
#include "platform/core/ThreadClock.h"

#include <sys/resource.h>
#include <time.h>

namespace engine {

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

ThreadSwitches ThreadSwitchCounts() {
  rusage usage{};
  if (getrusage(RUSAGE_THREAD, &usage) != 0) return {};
  return {int64_t(usage.ru_nvcsw), int64_t(usage.ru_nivcsw)};
}

}  // namespace engine
