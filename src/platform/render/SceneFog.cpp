#include "platform/render/SceneFog.h"

#include "platform/render/RenderSettings.h"

namespace engine {

void SceneFog::OnEnable() {
  RenderSettings::fog = true;
  RenderSettings::fogColor = color;
  RenderSettings::fogStartDistance = startDistance;
  RenderSettings::fogEndDistance = endDistance;
}

// A scene without fog after this one must not inherit it.
void SceneFog::OnDisable() { RenderSettings::fog = false; }

}  // namespace engine
