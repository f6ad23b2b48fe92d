// Where the last frame's time went, section by section: the main thread's CPU
// time and the wall time of each step of the frame. One clock read per section
// keeps it cheap enough to run on every frame, so a frame that comes out slow
// can say afterwards whether the game worked or the thread waited, and where.
#pragma once

#include <array>
#include <chrono>

namespace engine {

/// The steps of a frame, in the order the engine runs them (see Engine.h).
enum class FrameSection {
  PollInput,
  Start,        ///< components' first-active steps, wherever the frame runs them
  FixedUpdate,  ///< the scene's fixed updates
  FixedStep,    ///< the fixed-step systems: the physics step and its contacts
  Update,
  Routines,  ///< timed routines and delayed calls
  Animate,
  LateUpdate,
  Render,
  Audio,
  EndOfFrame,  ///< destroys, a finished scene load's swap, a landing navmesh bake
  Held,        ///< a held frame's step of a scene load
  Count
};
constexpr int kFrameSectionCount = int(FrameSection::Count);

/// "FixedUpdate", "Render"...
const char* FrameSectionName(FrameSection section);

struct FrameTimes {
  std::array<double, kFrameSectionCount> cpuMs{};
  std::array<double, kFrameSectionCount> wallMs{};
  double cpu(FrameSection s) const { return cpuMs[size_t(s)]; }
  double wall(FrameSection s) const { return wallMs[size_t(s)]; }
};

/// Times one frame: each Lap charges what passed since the last one to a section.
class FrameTimer {
 public:
  void Begin();
  void Lap(FrameSection section);
  const FrameTimes& times() const { return times_; }

 private:
  using Clock = std::chrono::steady_clock;
  FrameTimes times_;
  double cpuAt_ = 0;
  Clock::time_point wallAt_{};
};

}  // namespace engine
