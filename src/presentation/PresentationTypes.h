// Registers the presentation component types.
#pragma once

namespace game {
void RegisterPresentationTypes();
}
