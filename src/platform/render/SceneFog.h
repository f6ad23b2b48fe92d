// SceneFog: a scene's fog, set while the component is enabled. The renderer draws it
// only at quality levels that allow fog (QualitySettings::fogAllowed).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class SceneFog : public Component {
 public:
  Color color{0.5f, 0.55f, 0.62f, 1.f};
  float startDistance = 20.f;  ///< metres from the camera where the fog begins
  float endDistance = 80.f;    ///< metres where it is thickest

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
