#include "autoplay/LevelReport.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/ProcessMemory.h"

namespace game {

namespace {
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr double kMb = 1024.0 * 1024.0;
}  // namespace

std::string FormatLevelReport(const LevelReport& r) {
  std::string kills;
  for (const auto& [kind, count] : r.kills) kills += fmt::format("{}{}:{}", kills.empty() ? "" : ",", kind, count);
  return fmt::format(
      "autoplay level: attempt={} level={} outcome={} seconds={:.2f} damage={} coins={} kills={} mean_ms={:.3f} "
      "worst_ms={:.3f} slow_frames={} memory_mb={:.1f} peak_mb={:.1f}",
      r.attempt, r.level, r.outcome, r.seconds, r.damage, r.coins, kills.empty() ? "-" : kills, r.meanMs, r.worstMs,
      r.slowFrames, r.memoryMb, r.peakMemoryMb);
}

void LevelTracker::Begin(int level, int coins, float now) {
  active_ = true;
  report_ = LevelReport{};
  report_.attempt = ++attempts_;
  report_.level = level;
  coinsAtStart_ = coins;
  startedAt_ = now;
  lastPool_ = -1;
}

void LevelTracker::Frame(int64_t pool) {
  // From one frame's input to the next: everything a frame costs.
  Clock::time_point now = Clock::now();
  if (lastFrame_ != Clock::time_point{}) {
    double ms = std::chrono::duration<double, std::milli>(now - lastFrame_).count();
    totalMs_ += ms;
    ++frames_;
    worstMs_ = std::max(worstMs_, ms);
    slowFrames_ += ms > kFrameBudgetMs;
  }
  lastFrame_ = now;
  if (!active_) return;
  // Only losses count: a pickup that heals is not damage undone.
  if (lastPool_ >= 0 && pool >= 0 && pool < lastPool_) report_.damage += lastPool_ - pool;
  lastPool_ = pool;
}

LevelReport LevelTracker::End(const char* outcome, int coins, float now) {
  active_ = false;
  report_.outcome = outcome;
  report_.seconds = now - startedAt_;
  report_.coins = std::max(0, coins - coinsAtStart_);
  report_.meanMs = frames_ ? totalMs_ / frames_ : 0.0;
  report_.worstMs = worstMs_;
  report_.slowFrames = slowFrames_;
  totalMs_ = worstMs_ = 0;
  frames_ = slowFrames_ = 0;
  report_.memoryMb = double(engine::ResidentBytes()) / kMb;
  report_.peakMemoryMb = double(engine::PeakResidentBytes()) / kMb;
  return report_;
}

}  // namespace game
