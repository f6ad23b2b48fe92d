/*
 * Fits root canvases to the screen and keeps a list of the enabled ones. One scale factor, blended
 * from the width and height ratios, gives both the canvas size in layout units and the transform's
 * scale, so that size times scale comes back to the screen's pixels.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Screen.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

// OnDisable always runs before a component is destroyed, so the list never holds a dead canvas.
std::vector<Canvas*>& Live() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

}  // namespace

const std::vector<Canvas*>& Canvas::live() { return Live(); }

void Canvas::OnEnable() {
  auto& l = Live();
  // Enabling twice must not list a canvas twice.
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void Canvas::OnDisable() {
  auto& l = Live();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

float Canvas::scaleFactor() const {
  // The logarithms and the division in size() need positive sides; otherwise the scale stays 1.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || Screen::width <= 0 || Screen::height <= 0) return 1.f;
  // Blend in log space so that doubling one side and halving the other cancels out.
  float w = std::log2(float(Screen::width) / referenceResolution.x);
  float h = std::log2(float(Screen::height) / referenceResolution.y);
  float t = matchWidthOrHeight < 0 ? 0.f : (matchWidthOrHeight > 1 ? 1.f : matchWidthOrHeight);
  // With a reference of 800x600, a 1600x600 screen and a match of 0.5, w is 1 and h is 0, giving
  // 2^0.5, about 1.41.
  return std::exp2(w + (h - w) * t);
}

Vector2 Canvas::size() const {
  float s = scaleFactor();
  return Vector2(float(Screen::width), float(Screen::height)) / s;
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
  FitToScreen();
}

void Canvas::FitToScreen() {
  // A nested canvas already gets the root's scale through its parents; setting it again would
  // apply it twice.
  if (!isRootCanvas()) return;
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  float s = scaleFactor();
  rt->anchorMin = rt->anchorMax = Vector2(0, 0);
  rt->pivot = Vector2(0.5f, 0.5f);
  rt->sizeDelta = size();
  Transform* t = transform();
  Vector3 centre(float(Screen::width) * 0.5f, float(Screen::height) * 0.5f, 0.f);
  // Position and scale are set only when they differ, so fitting again to an unchanged screen
  // leaves the transform alone.
  if (t->position() != centre) t->SetPosition(centre);
  if (t->localScale() != Vector3(s, s, 1.f)) t->SetLocalScale(Vector3(s, s, 1.f));
}

}  // namespace engine
