// Size of the game's window in window coordinates (the units of mouse and touch
// positions). The window back end keeps it current; headless runs keep 1280x720.
#pragma once

namespace engine {

struct Screen {
  static inline int width = 1280;
  static inline int height = 720;
  /// Drawable pixels per window unit (above 1 on high-density displays).
  static inline float pixelRatio = 1.f;
};

}  // namespace engine
