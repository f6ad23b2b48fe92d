// Recording and playing back a run's input where it enters the game: the
// events the input system applies at the start of each frame, whoever sent them
// (the window, a gamepad, the bot's simulated touches), with the frame's time
// step and the screen's size. A run played from its recording takes in exactly
// what the recorded run took in, so it ends on the same state.
#pragma once

#include "platform/host/ReplayFile.h"

namespace engine {

class Engine;

/// Captures each frame's applied input into a ReplayWriter.
class InputRecorder {
 public:
  /// Right after the input system applied the frame's events.
  static constexpr int kCaptureOrder = InputSystem::kApplyOrder + 1;
  InputRecorder(Engine& engine, ReplayWriter& writer);
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  /// Before the frame's tick: the time step it runs with.
  void BeginFrame(float deltaTime);
  /// After the tick: the frame goes to the file.
  void EndFrame();

 private:
  Engine& engine_;
  ReplayWriter& writer_;
  int systemId_ = 0;
  ReplayFrame frame_;
};

/// Feeds a replay's frames to the input system in place of live input.
class InputReplayer {
 public:
  /// Just before the input system applies the queue, after the window and any bot submitted theirs.
  static constexpr int kFeedOrder = InputSystem::kApplyOrder - 1;
  InputReplayer(Engine& engine, const Replay& replay);
  ~InputReplayer();
  InputReplayer(const InputReplayer&) = delete;
  InputReplayer& operator=(const InputReplayer&) = delete;

  int frameCount() const { return int(replay_.frames.size()); }
  /// Before frame `frame`'s tick: the time step the recorded frame ran with.
  float BeginFrame(int frame);

 private:
  void Feed();
  Engine& engine_;
  const Replay& replay_;
  int systemId_ = 0;
  int frame_ = -1;
};

}  // namespace engine
