// The options singleton; so far only the gore option fighters read.
#pragma once

#include "core/FighterHooks.h"
#include "core/VariableAssets.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"

namespace game {

class SettingsManager : public engine::Component, public FighterOptions {
 public:
  static inline engine::Ptr<SettingsManager> Instance;

  static void Bind();

  BooleanSO* hasGore = nullptr;

  /// The newest manager wins.
  void Awake() override {
    if (Instance && Instance.get() != this) engine::Destroy(Instance.get());
    Instance = this;
    FighterOptions::MakeCurrent(this);
  }

  // A dying fighter asks this; the other options join when the options screen is built.
  bool GoreOn() const override { return hasGore && hasGore->Boolean; }
};

}  // namespace game
