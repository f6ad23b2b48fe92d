// The options singleton: applies the quality, brightness and frame-rate options to the
// renderer when a scene starts, and answers the gore question fighters ask.
#pragma once

#include "core/FighterHooks.h"
#include "core/VariableAssets.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/PostProcessing.h"

namespace game {

class SettingsManager : public engine::Component, public FighterOptions {
 public:
  static inline engine::Ptr<SettingsManager> Instance;

  static void Bind();

  BooleanSO* hasGore = nullptr;
  BooleanSO* hasHighQuality = nullptr;
  BooleanSO* has30Fps = nullptr;
  engine::Ptr<engine::GameObject> rainFogFx;
  FloatVariableRangeSO* brightnessSO = nullptr;

  /// The newest manager wins.
  void Awake() override;
  void Start() override;

  bool GoreOn() const override { return hasGore && hasGore->Boolean; }
  /// Re-applies the exposure from the brightness option over the current quality's base.
  void UpdateBrightness();

  /// The quality bundle: shadows, quality level, rain and fog, post effects and contrast.
  /// The options screen applies it too, so it takes its parts as arguments.
  static void ApplyQuality(bool highQuality, engine::Volume* volume, engine::GameObject* rainFogFx);
  /// The exposure base of a quality setting plus the brightness offset.
  static float Exposure(bool highQuality, float brightness) { return brightness + (highQuality ? 1.f : 0.5f); }

 private:
  engine::Ptr<engine::Volume> volume;
  engine::ColorAdjustments* colorAdjustments = nullptr;
  bool HighQuality() const { return hasHighQuality && hasHighQuality->Boolean; }
  float Brightness() const { return brightnessSO ? brightnessSO->Value : 0.f; }
};

}  // namespace game
