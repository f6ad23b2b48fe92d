// Stand-in animation controller: remembers states played and parameters set.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

class Animator : public Component {
 public:
  std::vector<std::string> states;  ///< layer 0 states this controller has
  std::string current[2];
  std::vector<std::string> played;  ///< every state played, in order
  std::map<std::string, bool> bools;
  std::map<std::string, float> floats;
  std::map<std::string, int> triggers;

  void Play(const std::string& state, int layer = 0) {
    current[layer ? 1 : 0] = state;
    played.push_back(state);
  }
  void SetBool(const std::string& n, bool v) { bools[n] = v; }
  bool GetBool(const std::string& n) const {
    auto it = bools.find(n);
    return it != bools.end() && it->second;
  }
  void SetFloat(const std::string& n, float v) { floats[n] = v; }
  void SetTrigger(const std::string& n) { ++triggers[n]; }
  void ResetTrigger(const std::string& n) { triggers[n] = 0; }
  bool HasState(int layer, const std::string& n) const {
    for (auto& s : states)
      if (s == n) return true;
    return false;
  }
  bool IsInState(const std::string& n, int layer = 0) const { return current[layer ? 1 : 0] == n; }
  const std::string& GetCurrentStateName(int layer = 0) const { return current[layer ? 1 : 0]; }
};

}  // namespace engine
