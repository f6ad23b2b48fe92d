// AudioListener: the ears of the scene. The device hears from the first
// enabled listener, following its transform every frame.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace engine {

class AudioListener : public Component {
 public:
  /// Master volume over every source, 0..1.
  static inline float volume = 1.f;

  /// The listener the device hears from: the earliest enabled one still live, or null.
  static AudioListener* Current();

  void OnEnable() override;
  void OnDisable() override;

 private:
  static std::vector<AudioListener*>& Live();
};

}  // namespace engine
