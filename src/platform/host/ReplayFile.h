// The replay file: everything a run took in, so it can be played again and end
// on the same state. A header (what the run started from: seed, data version,
// time step, the window's devices, the game's own settings and the persistent
// data folder's files), then one record per frame (its time step, the screen's
// size and every input event the frame applied), then a trailer (frame count and
// the state the run ended on). A file without its trailer was cut short.
//
// Numbers are little-endian whatever the machine, so a replay moves between
// machines. Reading checks every length against what is left of the file and
// every enum against its range: a damaged file is refused with one line saying
// what is wrong, never half played.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/Input.h"

namespace engine {

struct ReplayFrame {
  float deltaTime = 0.f;
  int screenWidth = 0, screenHeight = 0;
  std::vector<InputEvent> events;
};

struct Replay {
  static constexpr uint32_t kFormatVersion = 1;
  uint64_t dataVersion = 0;
  uint64_t seed = 0;
  bool fixedStep = true;
  // The devices the recorded run had; the game chooses its controls from them.
  bool windowed = false, mousePresent = false, touchScreenPresent = false;
  /// What the game needs to start the same way (its first scene, control mode...), in its own words.
  std::string gameSettings;
  /// The persistent data folder's files as the run found them: (file name, contents).
  std::vector<std::pair<std::string, std::string>> dataFiles;
  std::vector<ReplayFrame> frames;
  uint64_t endStateHash = 0;
};

/// Reads and checks a whole replay. On failure returns nullopt and sets `error`
/// to what is wrong ("is not a replay", "is cut short ...", "was recorded with
/// data version ...", "cannot be read: ..."), without the file's name.
std::optional<Replay> LoadReplay(const std::filesystem::path& file, uint64_t expectedDataVersion, std::string* error);

/// Writes a replay as the run goes: the header at Open, a record per frame, the trailer at Finish.
class ReplayWriter {
 public:
  /// The header's fields come from `start` (its frames and end state are ignored).
  /// False, with `error` set, when the file cannot be written.
  bool Open(const std::filesystem::path& file, const Replay& start, std::string* error);
  void WriteFrame(const ReplayFrame& frame);
  /// Writes the trailer and closes the file; false when anything failed to be written.
  bool Finish(uint64_t endStateHash);
  bool isOpen() const { return out_.is_open(); }

 private:
  std::ofstream out_;
  std::string buffer_;
  uint32_t frames_ = 0;
};

/// The regular files directly inside `folder` (the persistent data folder holds
/// its preferences and saves there), each up to `maxBytes`; others are skipped.
std::vector<std::pair<std::string, std::string>> SnapshotFolder(const std::filesystem::path& folder,
                                                                size_t maxBytes = size_t(1) << 20);
/// True for a plain file name that stays inside the folder it is written to.
bool IsPlainFileName(const std::string& name);

}  // namespace engine
