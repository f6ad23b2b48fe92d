/*
 * Ties a run's input to the engine's PollInput phase, in either direction. The recorder's system
 * copies the events applied during a tick, and the replayer's system submits recorded ones for the
 * input system to apply. Both need BeginFrame before the tick; the recorder also needs EndFrame
 * after it, which writes the frame out.
 */
#include "platform/host/InputRecorder.h"

#include "platform/core/Engine.h"
#include "platform/input/Screen.h"

namespace engine {

InputRecorder::InputRecorder(Engine& engine, ReplayWriter& writer) : engine_(engine), writer_(writer) {
  systemId_ = engine_.AddSystem(
      FramePhase::PollInput,
      [this] {
        frame_.screenWidth = Screen::width;
        frame_.screenHeight = Screen::height;
        frame_.events = Input::frameEvents();
      },
      kCaptureOrder);
}

InputRecorder::~InputRecorder() { engine_.RemoveSystem(systemId_); }

void InputRecorder::BeginFrame(float deltaTime) {
  frame_.deltaTime = deltaTime;
  frame_.screenWidth = Screen::width;
  frame_.screenHeight = Screen::height;
  // Cleared so that events of the previous frame cannot be written again if the capture does not
  // run in this tick.
  frame_.events.clear();
}

void InputRecorder::EndFrame() { writer_.WriteFrame(frame_); }

InputReplayer::InputReplayer(Engine& engine, const Replay& replay) : engine_(engine), replay_(replay) {
  systemId_ = engine_.AddSystem(
      FramePhase::PollInput, [this] { Feed(); }, kFeedOrder);
}

InputReplayer::~InputReplayer() { engine_.RemoveSystem(systemId_); }

float InputReplayer::BeginFrame(int frame) {
  frame_ = frame;
  // Outside the recording the step is 0, and Feed then leaves the input untouched.
  return frame >= 0 && frame < frameCount() ? replay_.frames[size_t(frame)].deltaTime : 0.f;
}

void InputReplayer::Feed() {
  InputSystem* input = InputSystem::Get();
  if (!input || frame_ < 0 || frame_ >= frameCount()) return;
  // Live input (a window's events, anything game code queued) was recorded where
  // it was applied; taking it again as well would apply it twice.
  input->DiscardQueued();
  const ReplayFrame& f = replay_.frames[size_t(frame_)];
  Screen::width = f.screenWidth;
  Screen::height = f.screenHeight;
  for (const InputEvent& e : f.events) Input::Submit(e);
}

}  // namespace engine
