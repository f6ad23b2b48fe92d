// The menu's stand-in for the sound manager while an advertisement shows: it
// only switches a set of audio objects off and on again.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class StupidSoundManager : public engine::Component {
 public:
  static void Bind();
  static inline engine::Ptr<StupidSoundManager> Instance;

  std::vector<engine::Ptr<engine::GameObject>> audioSources;

  /// The newest manager wins.
  void Awake() override;
  void OnDestroy() override;
  void ShutUp();
  void UnShut();
};

}  // namespace game
