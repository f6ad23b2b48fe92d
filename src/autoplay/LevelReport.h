// What the bot reports of each level it plays, one line per level, so a soak
// run can chart how hard each level is: how it ended, how long it took, what it
// cost the player, what was killed, and how the frames and memory held up.
// A frame over the 60 fps budget also gets a line of its own that tells the
// game's work (CPU time, by step of the frame) from time the thread waited.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

#include "platform/core/FrameTimes.h"
#include "platform/core/ThreadClock.h"

namespace game {

struct LevelReport {
  int attempt = 0;                   ///< levels started this run, this one included
  int level = 0;                     ///< the level played (1 is the first)
  std::string outcome;               ///< "won", "lost", or "unfinished" when the run ended during it
  float seconds = 0.f;               ///< game time from the level's start to its end
  int64_t damage = 0;                ///< health and shield the player lost
  int coins = 0;                     ///< coins earned
  std::map<std::string, int> kills;  ///< by enemy kind
  double meanMs = 0, worstMs = 0;
  int slowFrames = 0;                     ///< frames over the 60 fps budget, on the wall clock
  double memoryMb = 0, peakMemoryMb = 0;  ///< resident at the level's end; the most so far
  double worstCpuMs = 0;                  ///< the most CPU time the game's thread spent on one frame
  int slowCpuFrames = 0;                  ///< frames whose CPU time alone was over the budget
};

/// "autoplay level: attempt=A level=L outcome=O seconds=S damage=D coins=C kills=kind:n,... mean_ms=M
/// worst_ms=X slow_frames=N memory_mb=R peak_mb=P worst_cpu_ms=Y slow_cpu_frames=Q"
std::string FormatLevelReport(const LevelReport& report);

/// One frame over the budget, and what its time was spent on.
struct SlowFrame {
  int level = 0;  ///< the level in play (0: between levels, a win or lose screen or a load)
  int frame = 0;  ///< frames the run had run when this one ended
  double wallMs = 0, cpuMs = 0;
  engine::ThreadSwitches switches;  ///< how often the thread stopped running during it
  engine::FrameTimes sections;      ///< the engine's own split of the frame
};

/// "autoplay slow frame: level=L frame=F wall_ms=W cpu_ms=C blocked=B preempted=P Section=cpu_ms..." with the
/// three sections that took the most CPU time, then "waited=Section:ms" where a section's wall time
/// outran its CPU time the most (omitted under a millisecond).
std::string FormatSlowFrame(const SlowFrame& frame);

/// Follows one level at a time as the bot plays it.
class LevelTracker {
 public:
  bool active() const { return active_; }
  void Begin(int level, int coins, float now);
  /// At the same point of every frame, in or out of a level: times the frame that just ended
  /// (`lastFrame` is the engine's split of it) and logs it when it was over the budget.
  void FrameStarted(const engine::FrameTimes& lastFrame);
  /// What the player has left this frame (-1: no player).
  void PlayerPool(int64_t playerHealthAndShield);
  void Kill(const std::string& kind) { ++report_.kills[kind]; }
  LevelReport End(const char* outcome, int coins, float now);

 private:
  using Clock = std::chrono::steady_clock;
  bool active_ = false;
  int attempts_ = 0;
  LevelReport report_;
  int coinsAtStart_ = 0;
  float startedAt_ = 0.f;
  int64_t lastPool_ = -1;
  int framesSeen_ = 0;
  Clock::time_point lastFrame_{};
  double lastCpuMs_ = 0;
  engine::ThreadSwitches lastSwitches_;
  // Frames since the last level ended: its win or lose screen and the load of the next count toward the next.
  double totalMs_ = 0, worstMs_ = 0, worstCpuMs_ = 0;
  int frames_ = 0, slowFrames_ = 0, slowCpuFrames_ = 0;
};

}  // namespace game
