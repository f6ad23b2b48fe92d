// The options screen: binds its sliders and toggles to the option assets the settings
// manager and the sound manager read, and applies each change at once.
#pragma once

#include "core/VariableAssets.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/PostProcessing.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace game {

class OptionsHelper : public engine::Component {
 public:
  static void Bind();

  engine::Ptr<engine::Slider> sfxSlider, musicSlider, ambientSlider, brightnessSlider;
  FloatVariableRangeSO *sfxSO = nullptr, *musicSO = nullptr, *ambientSO = nullptr, *brightnessSO = nullptr;
  engine::Ptr<engine::Toggle> goreToggle, shadowsToggle, fpsToggle;  ///< the fps toggle on means 60 fps
  BooleanSO *goreBoolSo = nullptr, *highQualityBoolSO = nullptr, *has30FPSBoolSO = nullptr;
  engine::Ptr<engine::GameObject> rainFogFx;

  void Start() override;
  void Update() override;

  // Wired to the widgets' change responses.
  void UpdateBrightnessValues();
  void UpdateVolumeValues();
  void ToggleGore();
  void Toggle60FPS();
  void ToggleShadows(bool turnOn);

 private:
  engine::Ptr<engine::Volume> volume;
  engine::ColorAdjustments* colorAdjustments = nullptr;
};

}  // namespace game
