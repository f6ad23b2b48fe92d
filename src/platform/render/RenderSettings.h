// Global render state the game sets: quality level, global shadow mode, target frame
// rate, ambient light and fog. Plain statics so the headless build keeps them too.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/input/Screen.h"  // Screen: the render target size, shared with pointer input

namespace engine {

/// Global shadow mode: off, hard only, or hard and soft as each light asks.
enum class ShadowQuality { Disable, HardOnly, All };

struct QualitySettings {
  /// Level 0: 1024 shadow map, single-tap shadows, no fog, no depth of field.
  /// Level 1: 2048 shadow map, filtered shadows, fog. Level 2: as 1 plus depth of field.
  static int GetQualityLevel() { return level_; }
  /// Clamps to 0..2.
  static void SetQualityLevel(int level);
  static std::string GetQualityName(int level);
  static constexpr int kLevelCount = 3;

  static inline ShadowQuality shadows = ShadowQuality::All;
  /// Frames per second the windowed loop aims at (30 or 60 in the game's options); <= 0: unlimited.
  static inline int targetFrameRate = 60;

  static int shadowMapSize();
  static bool softShadowsAllowed() { return shadows == ShadowQuality::All && level_ >= 1; }
  static bool fogAllowed() { return level_ >= 1; }
  static bool depthOfFieldAllowed() { return level_ >= 2; }

  /// Restores the start-up values (tests).
  static void Reset();

 private:
  static inline int level_ = 2;
};

struct RenderSettings {
  static inline Color ambientSkyColor{0.42f, 0.48f, 0.6f, 1.f};
  static inline Color ambientGroundColor{0.2f, 0.18f, 0.17f, 1.f};
  /// The sky gradient cameras with the Skybox clear flag show: overhead and at the horizon
  /// (below the horizon it fades to the ambient ground colour).
  static inline Color skyZenithColor{0.23f, 0.36f, 0.58f, 1.f};
  static inline Color skyHorizonColor{0.62f, 0.66f, 0.7f, 1.f};
  static inline bool fog = false;
  static inline Color fogColor{0.5f, 0.55f, 0.62f, 1.f};
  static inline float fogStartDistance = 20.f;
  static inline float fogEndDistance = 80.f;
  /// World units around the camera's view in which shadows are cast.
  static inline float shadowDistance = 40.f;

  static void Reset();
};

}  // namespace engine
