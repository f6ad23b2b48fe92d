// ComboChain: a melee chain of animation states, one step per press. The chain
// ends on its last step, or early on `shortEnd` when the controller lacks the
// state after it, and then rests before it plays again.
#pragma once

#include <functional>
#include <span>
#include <string>

namespace game {

class ComboChain {
 public:
  ComboChain(std::span<const char* const> steps, int shortEnd) : steps_(steps), shortEnd_(shortEnd) {}

  /// The next step to play.
  int index = 0;
  /// False while the chain rests after its last step.
  bool ready = true;

  /// The state of the next step (an index out of range starts over) and whether
  /// playing it ends the chain. An ending step leaves the chain resting at its start.
  struct Step {
    const char* state;
    bool ends;
  };
  Step Take(const std::function<bool(const std::string&)>& hasState) {
    if (index < 0 || index >= int(steps_.size())) index = 0;
    const int last = int(steps_.size()) - 1;
    const Step step{steps_[size_t(index)],
                    index == last || (index == shortEnd_ && !hasState(steps_[size_t(index + 1)]))};
    if (step.ends) {
      ready = false;
      index = 0;
    } else {
      ++index;
    }
    return step;
  }

 private:
  std::span<const char* const> steps_;
  int shortEnd_;
};

}  // namespace game
