/*
 * Holds the quality level within its range, derives values from it and restores the start-up state
 * of the global render settings.
 */
#include "platform/render/RenderSettings.h"

#include <algorithm>

namespace engine {

void QualitySettings::SetQualityLevel(int level) { level_ = std::clamp(level, 0, kLevelCount - 1); }

std::string QualitySettings::GetQualityName(int level) {
  static const char* names[] = {"Low", "Medium", "High"};
  // A level out of range yields an empty name instead of reading past the array.
  return level >= 0 && level < kLevelCount ? names[level] : "";
}

int QualitySettings::shadowMapSize() { return level_ == 0 ? 1024 : 2048; }

void QualitySettings::Reset() {
  level_ = 2;
  shadows = ShadowQuality::All;
  targetFrameRate = 60;
}

// These values repeat the initialisers in the header, so change both together.
void RenderSettings::Reset() {
  ambientSkyColor = {0.42f, 0.48f, 0.6f, 1.f};
  ambientGroundColor = {0.2f, 0.18f, 0.17f, 1.f};
  skyZenithColor = {0.23f, 0.36f, 0.58f, 1.f};
  skyHorizonColor = {0.62f, 0.66f, 0.7f, 1.f};
  fog = false;
  fogColor = {0.5f, 0.55f, 0.62f, 1.f};
  fogStartDistance = 20.f;
  fogEndDistance = 80.f;
  shadowDistance = 40.f;
}

}  // namespace engine
