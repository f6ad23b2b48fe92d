// Image: a coloured (optionally textured) rectangle; a filled image shows only
// the fraction `fillAmount` of itself, from the fill origin.
#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical };

  TextureId texture = 0;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// 0 fills from the left (or bottom), 1 from the right (or top).
  int fillOrigin = 0;
  /// 0..1; values outside are drawn clamped.
  float fillAmount = 1.f;

  void SetFillAmount(float amount) { fillAmount = amount; }
  /// The part of its local rectangle that is drawn (all of it unless filled).
  Rect FilledLocalRect() const;
  void Draw(UIDrawContext& context) const override;
};

/// RawImage: a texture (or plain colour) drawn over the rectangle with a UV window.
class RawImage : public Graphic {
 public:
  TextureId texture = 0;
  Rect uvRect{0, 0, 1, 1};

  void Draw(UIDrawContext& context) const override;
};

}  // namespace engine
