// The scene's directional light (the sun). Its object's +Z is the direction the light travels.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

enum class LightShadows { None, Hard, Soft };

class Light : public Component {
 public:
  Color color{1.f, 0.96f, 0.88f, 1.f};
  float intensity = 1.f;
  LightShadows shadows = LightShadows::Soft;
  float shadowStrength = 1.f;  ///< 0: shadows invisible, 1: full
  float shadowBias = 0.002f;

  Vector3 direction() const;

  /// The brightest live light; null when there is none.
  static Light* main();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
