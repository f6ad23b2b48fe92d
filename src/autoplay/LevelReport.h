// What the bot reports of each level it plays, one line per level, so a soak
// run can chart how hard each level is: how it ended, how long it took, what it
// cost the player, what was killed, and how the frames and memory held up.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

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
  int slowFrames = 0;                     ///< frames over the 60 fps budget
  double memoryMb = 0, peakMemoryMb = 0;  ///< resident at the level's end; the most so far
};

/// "autoplay level: attempt=A level=L outcome=O seconds=S damage=D coins=C kills=kind:n,... mean_ms=M
/// worst_ms=X slow_frames=N memory_mb=R peak_mb=P"
std::string FormatLevelReport(const LevelReport& report);

/// Follows one level at a time as the bot plays it.
class LevelTracker {
 public:
  bool active() const { return active_; }
  void Begin(int level, int coins, float now);
  /// Once a frame, in or out of a level: the frame's wall time and what the player has left (-1: no player).
  void Frame(int64_t playerHealthAndShield);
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
  Clock::time_point lastFrame_{};
  // Frames since the last level ended: its win or lose screen and the load of the next count toward the next.
  double totalMs_ = 0, worstMs_ = 0;
  int frames_ = 0, slowFrames_ = 0;
};

}  // namespace game
