/*
 * Measures every frame against the 60 fps budget, keeps the running tally of the level in play and
 * turns both into log lines. FrameStarted feeds frame totals that End copies into the report and
 * then clears; Begin renews the report but leaves those totals alone. PlayerPool adds to the
 * damage only between Begin and End, while frames are timed whether a level is active or not.
 */
#include "autoplay/LevelReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <numeric>

#include "platform/core/Log.h"
#include "platform/core/ProcessMemory.h"

namespace game {

namespace {
// About 16.67 ms: a frame of 16 ms is within the budget, one of 17 ms is slow.
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr double kMb = 1024.0 * 1024.0;
constexpr int kSectionsNamed = 3;
constexpr double kWaitWorthNamingMs = 1.0;
}  // namespace

std::string FormatLevelReport(const LevelReport& r) {
  std::string kills;
  for (const auto& [kind, count] : r.kills) kills += fmt::format("{}{}:{}", kills.empty() ? "" : ",", kind, count);
  return fmt::format(
      "autoplay level: attempt={} level={} outcome={} seconds={:.2f} damage={} coins={} kills={} mean_ms={:.3f} "
      "worst_ms={:.3f} slow_frames={} memory_mb={:.1f} peak_mb={:.1f} worst_cpu_ms={:.3f} slow_cpu_frames={}",
      r.attempt, r.level, r.outcome, r.seconds, r.damage, r.coins, kills.empty() ? "-" : kills, r.meanMs, r.worstMs,
      r.slowFrames, r.memoryMb, r.peakMemoryMb, r.worstCpuMs, r.slowCpuFrames);
}

std::string FormatSlowFrame(const SlowFrame& f) {
  std::string line = fmt::format(
      "autoplay slow frame: level={} frame={} wall_ms={:.1f} cpu_ms={:.1f} blocked={} "
      "preempted={}",
      f.level, f.frame, f.wallMs, f.cpuMs, f.switches.blocked, f.switches.preempted);
  std::array<int, engine::kFrameSectionCount> order;
  std::iota(order.begin(), order.end(), 0);
  // Ties keep the frame's own order, so the same frame always reads the same.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return f.sections.cpuMs[size_t(a)] > f.sections.cpuMs[size_t(b)]; });
  // The order is descending, so the first section without CPU time ends the list: times of 5, 2
  // and 0 ms name two sections.
  for (int i = 0; i < kSectionsNamed; ++i) {
    const double ms = f.sections.cpuMs[size_t(order[size_t(i)])];
    if (ms <= 0) break;
    line += fmt::format(" {}={:.1f}", engine::FrameSectionName(engine::FrameSection(order[size_t(i)])), ms);
  }
  int waited = -1;
  // Starting from the threshold leaves shorter waits unnamed. With gaps of 0.4, 3 and 3 ms the
  // last is named, since an equal gap replaces the earlier one.
  double most = kWaitWorthNamingMs;
  for (int s = 0; s < engine::kFrameSectionCount; ++s) {
    const double gap = f.sections.wallMs[size_t(s)] - f.sections.cpuMs[size_t(s)];
    if (gap >= most) waited = s, most = gap;
  }
  if (waited >= 0)
    line += fmt::format(" waited={}:{:.1f}", engine::FrameSectionName(engine::FrameSection(waited)), most);
  return line;
}

void LevelTracker::Begin(int level, int coins, float now) {
  active_ = true;
  report_ = LevelReport{};
  // The count lives outside the report, so it survives the reset above and a retried level gets a
  // new number.
  report_.attempt = ++attempts_;
  report_.level = level;
  coinsAtStart_ = coins;
  startedAt_ = now;
  // Makes the level's first reading a mere baseline; otherwise a drop from the previous level's
  // last reading would count as damage.
  lastPool_ = -1;
}

void LevelTracker::FrameStarted(const engine::FrameTimes& lastFrame) {
  // From one frame's input to the next: everything a frame costs.
  const Clock::time_point now = Clock::now();
  const double cpuNow = engine::ThreadCpuMs();
  const engine::ThreadSwitches switchesNow = engine::ThreadSwitchCounts();
  ++framesSeen_;
  // The first call has no earlier frame to measure from and only stores the starting readings.
  if (lastFrame_ != Clock::time_point{}) {
    const double ms = std::chrono::duration<double, std::milli>(now - lastFrame_).count();
    const double cpuMs = cpuNow - lastCpuMs_;
    totalMs_ += ms;
    ++frames_;
    worstMs_ = std::max(worstMs_, ms);
    worstCpuMs_ = std::max(worstCpuMs_, cpuMs);
    slowCpuFrames_ += cpuMs > kFrameBudgetMs;
    if (ms > kFrameBudgetMs) {
      ++slowFrames_;
      SlowFrame slow;
      slow.level = active_ ? report_.level : 0;
      // The counter already includes the frame now starting: on the second call it is 2, and the
      // frame that ended is 1.
      slow.frame = framesSeen_ - 1;
      slow.wallMs = ms;
      slow.cpuMs = cpuMs;
      slow.switches = {switchesNow.blocked - lastSwitches_.blocked, switchesNow.preempted - lastSwitches_.preempted};
      slow.sections = lastFrame;
      engine::Log(FormatSlowFrame(slow));
    }
  }
  lastFrame_ = now;
  lastCpuMs_ = cpuNow;
  lastSwitches_ = switchesNow;
}

// Sums the drops between readings: 100, 80, 90, 70 gives 20 + 20 = 40. A reading of -1 is stored
// too, so the next real one only sets a new baseline.
void LevelTracker::PlayerPool(int64_t pool) {
  if (!active_) return;
  // Only losses count: a pickup that heals is not damage undone.
  if (lastPool_ >= 0 && pool >= 0 && pool < lastPool_) report_.damage += lastPool_ - pool;
  lastPool_ = pool;
}

LevelReport LevelTracker::End(const char* outcome, int coins, float now) {
  active_ = false;
  report_.outcome = outcome;
  report_.seconds = now - startedAt_;
  // A balance below the starting one reports 0, not a negative gain.
  report_.coins = std::max(0, coins - coinsAtStart_);
  report_.meanMs = frames_ ? totalMs_ / frames_ : 0.0;
  report_.worstMs = worstMs_;
  report_.slowFrames = slowFrames_;
  report_.worstCpuMs = worstCpuMs_;
  report_.slowCpuFrames = slowCpuFrames_;
  // Cleared only after the copies above, so the next level's totals start here and not at its
  // Begin.
  totalMs_ = worstMs_ = worstCpuMs_ = 0;
  frames_ = slowFrames_ = slowCpuFrames_ = 0;
  report_.memoryMb = double(engine::ResidentBytes()) / kMb;
  report_.peakMemoryMb = double(engine::PeakResidentBytes()) / kMb;
  return report_;
}

}  // namespace game
