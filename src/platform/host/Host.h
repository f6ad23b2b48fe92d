// The host: the frame loop (windowed or headless), its timing, screenshots, the
// end of a run and what a run measured. It knows no game: the game hands it
// hooks that register its types, load its first scene, act each frame and say
// when the run is done.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Engine;
class GameData;
struct Replay;

/// The engine's own command-line options (see AddHostOptions).
struct HostOptions {
  bool headless = false;
  /// Ask for an OpenGL ES 3.0 context (what phones have) instead of desktop GL 3.3.
  bool gles = false;
  int frames = 0;  ///< stop after this many frames (0: run until quit)
  std::optional<uint64_t> seed;
  std::string dataDir;
  std::string screenshot;
  /// Stop after this much game time, in seconds (0: no limit).
  float maxSeconds = 0.f;
  /// Where the data assets live.
  std::filesystem::path assetDir;
  /// Called after the last frame, while the scene still stands (tools and tests look at it).
  std::function<void()> onLastFrame;
  /// Called after every frame with the number of frames run so far (tests act on the scene mid-run).
  std::function<void(int)> onFrame;
  /// Write every input event the run takes in, frame by frame, to this file (--record).
  std::string recordFile;
  /// Play this recording instead of live input (--replay; the game loads and checks it).
  std::shared_ptr<const Replay> replay;
  /// The replay's file, as its messages name it.
  std::string replayName;
  /// The version of the data assets this build ships; a recording carries it.
  uint64_t dataVersion = 0;
  /// What the game needs to start a replay the same way; a recording carries it.
  std::string gameSettings;
};

/// Exit codes besides 0 (done) and 1 (a screenshot was asked for and not taken).
enum HostExit : int {
  kExitReplayUnusable = 2,  ///< the recording cannot be written, or the replay cannot be read or played
  kExitReplayDiverged = 3,  ///< the replay ended somewhere its recording did not
};

/// How the run went, for the hooks that report it.
struct HostRun {
  bool windowed = false;  ///< a window shows the frames (not headless)
  /// Frames are stepped at a fixed 1/60 s (headless and screenshot runs), so a seed repeats.
  bool fixedStep = false;
  /// The window's device has a mouse (else touch is the way to play).
  bool mousePresent = false;
  /// The window's device has a touch screen.
  bool touchScreenPresent = false;
};

struct HostResult;

/// What the game plugs into the host. Every hook may be left empty.
struct HostHooks {
  /// Registers every type data files may name; called first.
  std::function<void()> registerTypes;
  /// Loads the first scene once the assets are loaded.
  std::function<void(Engine&, GameData&)> startScene;
  /// The scene stands and the loop is about to start.
  std::function<void(Engine&, const HostRun&)> started;
  /// Before each frame's tick, with the number of frames run so far.
  std::function<void(int frame)> beforeFrame;
  /// True once the game's run is over (checked after each frame).
  std::function<bool()> done;
  /// Game time a run without --max-seconds may take (0: no limit).
  std::function<float()> defaultMaxSeconds;
  /// After the last frame, before the scene is unloaded: the game gathers its results.
  std::function<void()> finishing;
  /// After `finishing`: a hash of where the run ended (a recording keeps it, a replay checks it).
  std::function<uint64_t()> stateHash;
  /// After the frame summary line, with what the run measured: the game prints its own.
  std::function<void(const HostResult&)> printSummary;
};

/// What a run measured.
struct HostResult {
  int frames = 0;
  double meanMs = 0, worstMs = 0;
  double simulatedSeconds = 0;
};

/// Runs frames until the frame limit, the time limit, a quit, SIGINT or SIGTERM,
/// or the game's `done` hook; then unloads the scene (its savers save), saves
/// the preferences and prints the frame summary. Returns the exit code.
///
/// A replay runs its recorded frames with their time steps, on its seed and
/// devices, and in a fresh data folder holding the recorded run's files (the
/// player's own saves are left alone); the frame and time limits and the game's
/// `done` hook do not end it early.
int RunHost(const HostOptions& options, const HostHooks& hooks, HostResult* result = nullptr);

}  // namespace engine
