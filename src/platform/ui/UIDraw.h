// Internal to the UI service: what a Graphic draws with. Includes ImGui, so only
// the service's own .cpp files include it.
#pragma once

#include <imgui.h>

#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"

namespace engine {

class RectTransform;

class UIDrawContext {
 public:
  UIDrawContext(ImDrawList* list, ImFont* font, float screenHeight)
      : list_(list), font_(font), screenHeight_(screenHeight) {}

  ImDrawList* list() const { return list_; }
  ImFont* font() const { return font_; }
  /// Window point (y up) to ImGui's (y down).
  ImVec2 ToImGui(Vector3 p) const { return ImVec2(p.x, screenHeight_ - p.y); }
  static ImU32 ToImGui(Color c);

  /// A part of the widget's local rectangle as a (possibly rotated) quad,
  /// textured with a UV window when `texture` is set.
  void Quad(const RectTransform& rt, Rect local, TextureId texture, Rect uv, Color color);

 private:
  ImDrawList* list_;
  ImFont* font_;
  float screenHeight_;
};

}  // namespace engine
