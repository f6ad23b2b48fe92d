// Stand-in animation controller: remembers states played and parameters set.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

class Animator : public Component {
 public:
  // Stand-in extras, not part of the real animator: the states it has and a record of plays.
  std::vector<std::string> states;
  std::string current[2];
  std::vector<std::string> played;  ///< every state played, in order
  std::map<std::string, bool> bools;
  std::map<std::string, float> floats;
  std::map<std::string, int> triggers;

  void Play(std::string_view state, int layer = 0, float normalizedTime = 0) {
    current[layer ? 1 : 0] = std::string(state);
    played.emplace_back(state);
  }
  void SetBool(std::string_view n, bool v) { bools[std::string(n)] = v; }
  bool GetBool(std::string_view n) const {
    auto it = bools.find(std::string(n));
    return it != bools.end() && it->second;
  }
  void SetFloat(std::string_view n, float v) { floats[std::string(n)] = v; }
  void SetTrigger(std::string_view n) { ++triggers[std::string(n)]; }
  void ResetTrigger(std::string_view n) { triggers[std::string(n)] = 0; }
  bool HasState(int layer, std::string_view n) const {
    for (auto& s : states)
      if (s == n) return true;
    return false;
  }
  bool IsInState(std::string_view n, int layer = 0) const { return current[layer ? 1 : 0] == n; }
  const std::string& GetCurrentStateName(int layer = 0) const { return current[layer ? 1 : 0]; }
};

}  // namespace engine
