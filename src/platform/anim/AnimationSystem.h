// The animation step of the frame: advances every enabled Animator once a
// frame in the Animate phase (after routines, before LateUpdate).
#pragma once

#include <string>
#include <vector>

namespace engine {

class Animator;
class Engine;

class AnimationSystem {
 public:
  /// Hooks into `engine`'s Animate phase; create it after the Engine and destroy it before.
  /// Animators already enabled in the active scene are picked up.
  explicit AnimationSystem(Engine& engine);
  ~AnimationSystem();
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  /// The live system (the most recent one), or null.
  static AnimationSystem* Get();

  /// Advances every registered animator by its own frame delta.
  void Step();
  size_t animatorCount() const { return count_; }

  // Animators register themselves while enabled.
  void Register(Animator* animator);
  void Unregister(Animator* animator);
  /// Logs `line` the first time `key` is seen (missing event receivers warn once per name).
  void WarnOnce(const std::string& key, const std::string& line);

 private:
  void Compact();

  Engine& engine_;
  int systemId_ = 0;
  AnimationSystem* previous_ = nullptr;
  std::vector<Animator*> animators_;  // null holes while stepping; compacted after
  size_t count_ = 0;
  bool holes_ = false;
  int stepping_ = 0;
  std::vector<std::string> warned_;
};

}  // namespace engine
