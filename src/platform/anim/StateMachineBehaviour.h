// State hooks: objects attached to animator states that hear when the state
// is entered, updated and left. Each animator gets its own copies.
#pragma once

#include <string_view>

#include "platform/core/Object.h"

namespace engine {

class Animator;

/// What a hook learns about the state that called it.
struct AnimatorStateInfo {
  std::string_view name;
  int layer = 0;
  /// Playback position in state lengths: 0 at the start, 1 at the end, 2.5 half-way through the third loop.
  float normalizedTime = 0;
  float length = 0;  ///< seconds of one playback at speed 1
  float speed = 1;
  bool loop = false;
  bool IsName(std::string_view n) const { return name == n; }
};

/// Base of state hooks. Register subclasses with RegisterType<T, StateMachineBehaviour>("Name")
/// so controllers can name them; the prototype on the controller is copied per animator.
class StateMachineBehaviour : public Object {
 public:
  /// The animator entered the state (during the animation step that follows the switch).
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
  /// Once per animation step while the state plays, from the step after it was entered.
  virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
  /// The animator left the state.
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
};

}  // namespace engine
