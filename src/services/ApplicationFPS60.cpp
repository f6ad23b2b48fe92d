/*
 * Sets the engine's target frame rate to 60 when the component wakes; nothing here restores the
 * earlier value.
 */
#include "services/ApplicationFPS60.h"

#include "platform/reflect/Field.h"
#include "platform/render/RenderSettings.h"

namespace game {

void ApplicationFPS60::Bind() { engine::RegisterType<ApplicationFPS60, engine::Component>("ApplicationFPS60"); }

void ApplicationFPS60::Awake() { engine::QualitySettings::targetFrameRate = 60; }

}  // namespace game
