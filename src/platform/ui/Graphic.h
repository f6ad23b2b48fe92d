// Graphic: a widget that draws something (image, raw image, text) and can take
// pointer hits.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"

namespace engine {

class UIDrawContext;
class RectTransform;

/// A GPU texture handle from the renderer (a GL texture name); 0 draws plain colour.
using TextureId = std::uintptr_t;

class Graphic : public Component {
 public:
  Color color = Color::white();
  /// Whether pointers hit it; decorations on top of buttons turn this off.
  bool raycastTarget = true;

  void Awake() override;
  RectTransform* rectTransform() const;
  /// Sets only the alpha of `color`.
  void SetAlpha(float alpha) { color.a = alpha; }
  /// `color` multiplied by the state tint of a button or toggle that owns it.
  Color drawColor() const;
  /// Set by selectables to show pressed and disabled states.
  Color stateTint = Color::white();

  /// Adds its shapes to the frame's draw lists (the UI system calls it).
  virtual void Draw(UIDrawContext& context) const { (void)context; }
};

}  // namespace engine
