// The scene's sound effects; the clips are added with the sound set.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace game {

class SoundManager : public engine::Component {
 public:
  static void Bind();

  static inline engine::Ptr<SoundManager> Instance;

  /// The newest manager wins.
  void Awake() override {
    if (Instance && Instance.get() != this) engine::Destroy(Instance.get());
    Instance = this;
  }

  void PlayOnHitBody(engine::Vector3 pos) {}
  void PlayOnHitShield(engine::Vector3 pos) {}
  void PlayOnHitBlock(engine::Vector3 pos) {}
  void PlayOnGore(engine::Vector3 pos) {}
  void PlayOnParry(engine::Vector3 pos) {}
  void PlayRangedSpawn(engine::Vector3 pos) {}
};

}  // namespace game
