// Registers the animation types so data can name them.
#pragma once

namespace engine {
void RegisterAnimationTypes();
}
