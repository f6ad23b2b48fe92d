/*
 * Keeps one table of 32 layer names, shared by the whole program and filled with the built-in ones
 * on first use, and converts between names, numbers and masks.
 */
#include "platform/core/Layers.h"

#include <array>

namespace engine {
namespace {
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
  auto& n = Names();
  // Unnamed layers hold an empty string, so without the empty test an empty name would match layer
  // 3.
  for (int i = 0; i < 32; ++i)
    if (!name.empty() && n[size_t(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  return Names()[size_t(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string> names) {
  int mask = 0;
  for (auto& name : names) {
    int l = NameToLayer(name);
    // Default and UI give 1 | 32 = 33.
    if (l >= 0) mask |= 1 << l;
  }
  return mask;
}

void LayerMask::SetLayerName(int layer, const std::string& name) {
  if (layer >= 0 && layer < 32) Names()[size_t(layer)] = name;
}

}  // namespace engine
