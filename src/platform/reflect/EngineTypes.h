// Registers the engine's own types under their data names ("GameObject", "Transform").
#pragma once

namespace engine {
void RegisterEngineTypes();
}
