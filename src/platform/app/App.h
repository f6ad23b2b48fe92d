// The brawler application: command line, the frame loop (windowed or headless)
// and the summary it prints at the end.
#pragma once

#include <cstdint>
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
};

/// Parses the command line; returns the exit code to use when the program should stop at once.
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& options);

/// Runs the game; returns the process exit code.
int RunApp(const AppOptions& options);

}  // namespace engine
