// Text: a string drawn in the UI font (DejaVu Sans) inside its rectangle, with
// "\n" line breaks and word wrapping at the rectangle's width.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  std::string text;
  /// Height of a line in canvas units.
  float fontSize = 24.f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Breaks lines that do not fit the width; off lets them run past the edge.
  bool wordWrap = true;
  float lineSpacing = 1.f;

  void SetText(const std::string& value) { text = value; }
  void Draw(UIDrawContext& context) const override;
};

}  // namespace engine
