// The frame loop. One Engine runs one active scene; engine services plug their
// work into the phases of a frame.
//
// Frame order:
//   PollInput systems -> time (deltaTime = real delta capped at 1/3 s, times timeScale)
//   -> pending Starts -> fixed steps while the accumulator holds fixedDeltaTime of
//      scaled time: FixedUpdate, FixedStep systems (physics step, contact events)
//   -> Update -> routines and delayed calls that are due -> Animate systems
//   -> LateUpdate -> Render systems -> Audio systems
//   -> end-of-frame destroys -> EndOfFrame systems (a finished scene load swaps in)
//
// A held frame (a scene load spread over frames) runs only the Held systems: the
// scene, its time, physics, drawing and sound stand still until the hold ends;
// the frame whose Held step ends it runs the EndOfFrame systems after it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/FrameTimes.h"
#include "platform/core/Scene.h"

namespace engine {

enum class FramePhase { PollInput, FixedStep, Animate, Render, Audio, EndOfFrame, Held };

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The running engine (the most recently created one still alive).
  static Engine* Get();

  /// Replaces the active scene; the old one is cleared (OnDisable, OnDestroy) and freed.
  Scene* SetScene(std::unique_ptr<Scene> scene);
  Scene* scene() const { return scene_.get(); }

  /// Adds work to a phase; systems of one phase run in `order`, then in insertion order.
  int AddSystem(FramePhase phase, std::function<void()> fn, int order = 0);
  void RemoveSystem(int id);

  /// Runs one frame that took `realSeconds` of wall-clock time.
  void Tick(float realSeconds);
  /// While held, each frame runs the Held systems only (a scene load's next step,
  /// the window's events): no time passes and nothing of the scene runs, so the
  /// scene that comes next starts as if it had been swapped in at once.
  void HoldFrames(bool held) { held_ = held; }
  bool framesHeld() const { return held_; }
  /// Runs frames of 1/60 s until `seconds` of real time have passed (tests).
  void Advance(float seconds, float step = 1.f / 60.f);
  /// Number of fixed steps run so far.
  int64_t fixedStepCount() const { return fixedSteps_; }
  /// Where the last whole frame's time went (all zero before the first one ends).
  const FrameTimes& lastFrameTimes() const { return lastFrame_; }

  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  struct System {
    int id;
    FramePhase phase;
    int order;
    std::function<void()> fn;
  };
  void RunPhase(FramePhase phase);
  void RunFrame(float realSeconds);

  std::unique_ptr<Scene> scene_;
  std::vector<System> systems_;
  int nextSystemId_ = 1;
  double accumulator_ = 0;
  int64_t fixedSteps_ = 0;
  bool quitRequested_ = false;
  bool held_ = false;
  Engine* previous_ = nullptr;
  FrameTimer timer_;
  FrameTimes lastFrame_;
};

}  // namespace engine
