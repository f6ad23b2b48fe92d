// Layer names and masks. Layer 0..31; names are data (set at start-up).
#pragma once

#include <string>

namespace engine {

struct LayerMask {
  int value = 0;
  constexpr LayerMask() = default;
  constexpr LayerMask(int v) : value(v) {}
  constexpr operator int() const { return value; }
  /// Layer number of a name, or -1 when no layer has it.
  static int NameToLayer(const std::string& name);
  static std::string LayerToName(int layer);
  /// Mask of the named layers (unknown names are skipped).
  static int GetMask(std::initializer_list<std::string> names);
  /// Names a layer (the built-in ones are Default 0, TransparentFX 1, Ignore Raycast 2, Water 4, UI 5).
  static void SetLayerName(int layer, const std::string& name);
};

}  // namespace engine
