/*
 * Keeps the option widgets and the option assets in step. Start pushes the stored values into the
 * widgets without firing their change responses. From then on the widgets lead: Update copies the
 * sliders and the shadows toggle back into the assets each frame. The change responses store what
 * a manager is about to read before they call it. Widgets and assets are checked for null before
 * use, so a partly wired screen still works for the rest.
 */
#include "ui/OptionsHelper.h"

#include "platform/core/Log.h"
#include "platform/reflect/Field.h"
#include "platform/render/RenderSettings.h"
#include "presentation/SoundManager.h"
#include "services/SettingsManager.h"

namespace game {

void OptionsHelper::Bind() {
  engine::RegisterType<OptionsHelper, engine::Component>("OptionsHelper")
      .Field("sfxSlider", &OptionsHelper::sfxSlider)
      .Field("musicSlider", &OptionsHelper::musicSlider)
      .Field("ambientSlider", &OptionsHelper::ambientSlider)
      .Field("brightnessSlider", &OptionsHelper::brightnessSlider)
      .Field("sfxSO", &OptionsHelper::sfxSO)
      .Field("musicSO", &OptionsHelper::musicSO)
      .Field("ambientSO", &OptionsHelper::ambientSO)
      .Field("brightnessSO", &OptionsHelper::brightnessSO)
      .Field("goreToggle", &OptionsHelper::goreToggle)
      .Field("shadowsToggle", &OptionsHelper::shadowsToggle)
      .Field("fpsToggle", &OptionsHelper::fpsToggle)
      .Field("goreBoolSo", &OptionsHelper::goreBoolSo)
      .Field("highQualityBoolSO", &OptionsHelper::highQualityBoolSO)
      .Field("has30FPSBoolSO", &OptionsHelper::has30FPSBoolSO)
      .Field("rainFogFx", &OptionsHelper::rainFogFx)
      .Field("volume", &OptionsHelper::volume)
      .Method("UpdateBrightnessValues", &OptionsHelper::UpdateBrightnessValues)
      .Method("UpdateVolumeValues", &OptionsHelper::UpdateVolumeValues)
      .Method("ToggleGore", &OptionsHelper::ToggleGore)
      .Method("Toggle60FPS", &OptionsHelper::Toggle60FPS)
      .Method("ToggleShadows", &OptionsHelper::ToggleShadows);
}

namespace {
// A value outside the slider's range (an edited options file) is brought into it, once, with a line.
void Show(engine::Slider* slider, FloatVariableRangeSO* so) {
  // The silent set keeps the change responses from running while the screen is being filled.
  // Reading the slider back shows whether it took the value: with a range of 0 to 1 and a stored
  // 1.4 it reads 1, so the two differ.
  if (!slider || !so) return;
  slider->SetValueWithoutNotify(so->Value);
  if (slider->value() != so->Value) {
    engine::LogWarning("options: " + so->name + " is " + std::to_string(so->Value) + ", outside " +
                       std::to_string(slider->minValue) + " to " + std::to_string(slider->maxValue) + "; set to " +
                       std::to_string(slider->value()));
    // Storing the slider's own value makes the two agree, so the next Start has nothing to warn
    // about.
    so->Value = slider->value();
  }
}
void Copy(const engine::Slider* slider, FloatVariableRangeSO* so) {
  if (slider && so) so->Value = slider->value();
}
}  // namespace

void OptionsHelper::Start() {
  Show(sfxSlider.get(), sfxSO);
  Show(musicSlider.get(), musicSO);
  Show(ambientSlider.get(), ambientSO);
  Show(brightnessSlider.get(), brightnessSO);
  if (goreToggle && goreBoolSo) goreToggle->SetIsOnWithoutNotify(goreBoolSo->Boolean);
  if (shadowsToggle && highQualityBoolSO) shadowsToggle->SetIsOnWithoutNotify(highQualityBoolSO->Boolean);
  // A missing asset counts as 60 fps. The asset stores "30 fps" while the toggle shows "60 fps",
  // hence the negation here and in Toggle60FPS.
  const bool thirty = has30FPSBoolSO && has30FPSBoolSO->Boolean;
  if (fpsToggle) fpsToggle->SetIsOnWithoutNotify(!thirty);
  engine::QualitySettings::targetFrameRate = thirty ? 30 : 60;
  if (rainFogFx) rainFogFx->SetActive(!thirty);
}

// Whatever else writes these assets is overwritten by the widget on the next frame. The gore and
// fps toggles are not polled; their own responses store them.
void OptionsHelper::Update() {
  Copy(sfxSlider.get(), sfxSO);
  Copy(musicSlider.get(), musicSO);
  Copy(ambientSlider.get(), ambientSO);
  Copy(brightnessSlider.get(), brightnessSO);
  if (shadowsToggle && highQualityBoolSO) highQualityBoolSO->Boolean = shadowsToggle->isOn();
}

void OptionsHelper::UpdateBrightnessValues() {
  // The slider's change response runs before this frame's copy: take its value now.
  Copy(brightnessSlider.get(), brightnessSO);
  if (SettingsManager::Instance) SettingsManager::Instance->UpdateBrightness();
}

// One response serves all three sliders, so it copies all three, and does so before the sound
// manager is told to update.
void OptionsHelper::UpdateVolumeValues() {
  Copy(sfxSlider.get(), sfxSO);
  Copy(musicSlider.get(), musicSO);
  Copy(ambientSlider.get(), ambientSO);
  if (SoundManager::Instance) SoundManager::Instance->UpdateVolumes();
}

void OptionsHelper::ToggleGore() {
  if (goreToggle && goreBoolSo) goreBoolSo->Boolean = goreToggle->isOn();
}

void OptionsHelper::Toggle60FPS() {
  if (fpsToggle && has30FPSBoolSO) has30FPSBoolSO->Boolean = !fpsToggle->isOn();
  // The rate follows the asset, not the toggle: without the asset it is 60 whatever the toggle
  // shows.
  engine::QualitySettings::targetFrameRate = has30FPSBoolSO && has30FPSBoolSO->Boolean ? 30 : 60;
}

// Quality is applied from the argument, so it does not wait for the asset, which Update fills from
// the toggle.
void OptionsHelper::ToggleShadows(bool turnOn) {
  colorAdjustments = volume ? volume->profile->Get<engine::ColorAdjustments>() : nullptr;
  SettingsManager::ApplyQuality(turnOn, volume.get(), rainFogFx.get());
}

}  // namespace game
