// Global game time. The frame loop writes it; game code reads it. Nothing but
// the app loop reads the wall clock: tests drive time through Engine::Tick.
#pragma once

namespace engine {

struct Time {
  /// Scaled seconds of this frame; inside FixedUpdate the fixed step.
  static inline float deltaTime = 0.f;
  /// Real seconds of this frame, capped at maximumDeltaTime.
  static inline float unscaledDeltaTime = 0.f;
  /// Length of one physics step in scaled seconds.
  static inline float fixedDeltaTime = 0.02f;
  /// Scaled seconds since start.
  static inline float time = 0.f;
  /// Real seconds since start (capped per frame like unscaledDeltaTime).
  static inline float unscaledTime = 0.f;
  /// Real seconds since start, uncapped; real-time waits count this.
  static inline double realtimeSinceStartup = 0.0;
  /// Global speed of scaled time: 0 stops scaled timers and physics.
  static inline float timeScale = 1.f;
  static inline int frameCount = 0;
  /// Longest frame the game simulates in one go.
  static inline float maximumDeltaTime = 1.f / 3.f;
  /// True while FixedUpdate and the physics step run.
  static inline bool inFixedTimeStep = false;

  static void Reset() {
    deltaTime = unscaledDeltaTime = time = unscaledTime = 0.f;
    realtimeSinceStartup = 0.0;
    fixedDeltaTime = 0.02f;
    timeScale = 1.f;
    frameCount = 0;
    inFixedTimeStep = false;
  }
};

}  // namespace engine
