/*
 * Splits a frame's time among its sections on two clocks, CPU and wall. Begin comes first, since
 * it zeroes the sums and takes the readings the first Lap measures from.
 */
#include "platform/core/FrameTimes.h"

#include "platform/core/ThreadClock.h"

namespace engine {

const char* FrameSectionName(FrameSection section) {
  // In the enum's order.
  static constexpr const char* kNames[kFrameSectionCount] = {
      "PollInput", "Start",      "FixedUpdate", "FixedStep", "Update",     "Routines",
      "Animate",   "LateUpdate", "Render",      "Audio",     "EndOfFrame", "Held",
  };
  const int i = int(section);
  return i >= 0 && i < kFrameSectionCount ? kNames[i] : "?";
}

void FrameTimer::Begin() {
  times_ = FrameTimes{};
  cpuAt_ = ThreadCpuMs();
  wallAt_ = Clock::now();
}

void FrameTimer::Lap(FrameSection section) {
  const double cpu = ThreadCpuMs();
  const Clock::time_point wall = Clock::now();
  // Added, not assigned: a section such as FixedStep can be lapped several times in one frame.
  times_.cpuMs[size_t(section)] += cpu - cpuAt_;
  times_.wallMs[size_t(section)] += std::chrono::duration<double, std::milli>(wall - wallAt_).count();
  cpuAt_ = cpu;
  wallAt_ = wall;
}

}  // namespace engine
