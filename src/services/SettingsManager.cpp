/*
 * Maps the stored options onto global quality settings and the scene's post effects. Awake makes
 * the component the current instance and the fighters' options source; Start then applies the
 * quality bundle, the exposure and the frame rate. A missing option asset reads as off, or as zero
 * for brightness, so the defaults are low quality and 60 fps.
 */
#include "services/SettingsManager.h"

#include "platform/reflect/Field.h"
#include "platform/render/RenderSettings.h"

namespace game {

namespace {
constexpr int kHighQualityLevel = 2;
constexpr int kLowQualityLevel = 0;
constexpr float kHighContrast = 42.f;
constexpr float kLowContrast = 10.f;

template <class T>
void SetActive(engine::Volume* volume, bool on) {
  if (!volume) return;
  if (T* effect = volume->profile->Get<T>()) effect->active = on;
}
}  // namespace

void SettingsManager::Bind() {
  engine::RegisterType<SettingsManager, engine::Component>("SettingsManager")
      .Field("hasGore", &SettingsManager::hasGore)
      .Field("hasHighQuality", &SettingsManager::hasHighQuality)
      .Field("has30Fps", &SettingsManager::has30Fps)
      .Field("rainFogFx", &SettingsManager::rainFogFx)
      .Field("brightnessSO", &SettingsManager::brightnessSO)
      .Field("volume", &SettingsManager::volume)
      .Method("UpdateBrightness", &SettingsManager::UpdateBrightness);
}

void SettingsManager::Awake() {
  // Comparing with this keeps a repeated Awake from destroying the current manager itself.
  if (Instance && Instance.get() != this) engine::Destroy(Instance.get());
  Instance = this;
  FighterOptions::MakeCurrent(this);
}

void SettingsManager::ApplyQuality(bool highQuality, engine::Volume* volume, engine::GameObject* rainFogFx) {
  engine::QualitySettings::shadows = highQuality ? engine::ShadowQuality::All : engine::ShadowQuality::Disable;
  engine::QualitySettings::SetQualityLevel(highQuality ? kHighQualityLevel : kLowQualityLevel);
  if (rainFogFx) rainFogFx->SetActive(highQuality);
  // Low quality leaves the volume's object as it is: it may have been switched off on purpose.
  if (highQuality && volume) volume->gameObject()->SetActive(true);
  SetActive<engine::DepthOfField>(volume, highQuality);
  SetActive<engine::Vignette>(volume, highQuality);
  // These two effects stay on at both quality levels; only depth of field and vignette follow the
  // option.
  SetActive<engine::Tonemapping>(volume, true);
  SetActive<engine::LiftGammaGain>(volume, true);
  if (volume)
    if (auto* colour = volume->profile->Get<engine::ColorAdjustments>())
      colour->contrast = highQuality ? kHighContrast : kLowContrast;
}

void SettingsManager::Start() {
  // Looked up before UpdateBrightness, which does nothing while this pointer is null.
  colorAdjustments = volume ? volume->profile->Get<engine::ColorAdjustments>() : nullptr;
  ApplyQuality(HighQuality(), volume.get(), rainFogFx.get());
  UpdateBrightness();
  engine::QualitySettings::targetFrameRate = has30Fps && has30Fps->Boolean ? 30 : 60;
}

void SettingsManager::UpdateBrightness() {
  // Computed afresh rather than added, so repeated calls do not accumulate: brightness 0.2 gives
  // 1.2 at high quality and 0.7 at low.
  if (colorAdjustments) colorAdjustments->postExposure = Exposure(HighQuality(), Brightness());
}

}  // namespace game
