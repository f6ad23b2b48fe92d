// The scene's sound effects; the clips are added with the sound set.
#pragma once

#include "core/FighterHooks.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace game {

class SoundManager : public engine::Component, public FighterSounds {
 public:
  static void Bind();

  static inline engine::Ptr<SoundManager> Instance;

  /// The newest manager wins.
  void Awake() override {
    if (Instance && Instance.get() != this) engine::Destroy(Instance.get());
    Instance = this;
    FighterSounds::MakeCurrent(this);
  }

  // Fighters and hit volumes call these as hits, parries and shots happen; silent until the sound set exists.
  void PlayOnHitBody(engine::Vector3 pos) override {}
  void PlayOnHitShield(engine::Vector3 pos) override {}
  void PlayOnHitBlock(engine::Vector3 pos) override {}
  void PlayOnGore(engine::Vector3 pos) override {}
  void PlayOnParry(engine::Vector3 pos) override {}
  void PlayRangedSpawn(engine::Vector3 pos) override {}
};

}  // namespace game
