// The game's entry point: its command line (the engine's options and the
// game's), a run of the game on the engine's host, and the summary it prints.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/host/Host.h"

namespace game {

struct AppOptions {
  engine::HostOptions host;
  std::string scene = "menu";
  bool autoplay = false;
  /// With autoplay: the run ends once this many levels are won.
  int levels = 1;
  /// Keep the on-screen joystick and buttons in a desktop window (a touch screen).
  bool touchControls = false;
  /// The arena camera's first viewpoint (1 looks down on the whole layout); -1 as the scene says.
  int viewpoint = -1;
  /// Write the run's input to this file (--record).
  std::string recordFile;
  /// Play this recording instead of live input (--replay).
  std::string replayFile;
};

/// What a run did, as its last line prints it.
struct AppResult {
  int frames = 0;
  double meanMs = 0, worstMs = 0;
  bool autoplay = false;
  int levelsWon = 0, kills = 0, deaths = 0, coins = 0;
  /// Where the run ended (StateHash), printed as "state_hash=H" before the autoplay line.
  uint64_t stateHash = 0;
};

/// The autoplay summary line: "autoplay: levels_won=W kills=K deaths=D coins=C frames=F mean_ms=M worst_ms=X".
std::string AutoplaySummary(const AppResult& result);

/// Parses the command line; returns the exit code to use when the program should stop at once.
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& options);

/// Runs the game; returns the process exit code and, when asked, what the run did.
int RunApp(const AppOptions& options, AppResult* result = nullptr);

}  // namespace game
