// The brawler application: command line, the frame loop (windowed or headless)
// and the summary it prints at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

struct AppOptions {
  bool headless = false;
  int frames = 0;  ///< stop after this many frames (0: run until quit)
  std::optional<uint64_t> seed;
  std::string dataDir;
  std::string scene = "menu";
  std::string screenshot;
  bool autoplay = false;
  int levels = 1;
  /// Keep the on-screen joystick and buttons in a desktop window (a touch screen).
  bool touchControls = false;
  /// Stop after this much game time, in seconds (0: no limit).
  float maxSeconds = 0.f;
  /// Called after the last frame, while the scene still stands (tools and tests look at it).
  std::function<void()> onLastFrame;
  /// Called after every frame with the number of frames run so far (tests act on the scene mid-run).
  std::function<void(int)> onFrame;
};

/// What a run did, as its last line prints it.
struct AppResult {
  int frames = 0;
  double meanMs = 0, worstMs = 0;
  bool autoplay = false;
  int levelsWon = 0, kills = 0, deaths = 0, coins = 0;
};

/// The autoplay summary line: "autoplay: levels_won=W kills=K deaths=D coins=C frames=F mean_ms=M worst_ms=X".
std::string AutoplaySummary(const AppResult& result);

/// Parses the command line; returns the exit code to use when the program should stop at once.
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& options);

/// Runs the game; returns the process exit code and, when asked, what the run did.
int RunApp(const AppOptions& options, AppResult* result = nullptr);

}  // namespace engine
