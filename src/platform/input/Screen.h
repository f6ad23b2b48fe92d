// Size of the render target in pixels: the window's drawable size, 1280x720
// headless. Pointer positions are in the same pixels, origin bottom-left.
#pragma once

namespace engine {

struct Screen {
  static inline int width = 1280;
  static inline int height = 720;
};

}  // namespace engine
