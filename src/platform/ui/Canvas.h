// Canvas: the root of a UI widget tree, drawn over the 3D view.
//
// Its layout space is the reference resolution scaled to the window: the scale
// blends the width and height ratios (matchWidthOrHeight 0 follows the width,
// 1 the height), so a 1280x720 design fills any window. Canvases draw in
// sortingOrder (higher on top), widgets inside one in hierarchy order.
// Enabled canvases on active objects keep themselves in a list (live()), so
// the UI finds them each frame without looking through the scene.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace engine {

class Canvas : public Component {
 public:
  Vector2 referenceResolution{1280.f, 720.f};
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;

  /// Screen pixels per canvas unit.
  float scaleFactor() const;
  /// The canvas rectangle's size in canvas units.
  Vector2 size() const;
  /// A canvas inside another draws and lays out as part of that one.
  bool isRootCanvas() const;

  /// Every enabled canvas on an active object, in the order they went live.
  static const std::vector<Canvas*>& live();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// Fits the canvas to the current window size (the UI system calls it each frame).
  void FitToScreen();
};

}  // namespace engine
