/*
 * Turns image widgets into quads on an ImGui draw list. Image first cuts its local rectangle to
 * the fill and derives the matching part of the texture, while RawImage passes its rectangle and
 * UV window unchanged; both end in UIDrawContext::Quad, which applies the widget's world matrix
 * and the colour.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIDraw.h"

namespace engine {

ImU32 UIDrawContext::ToImGui(Color c) {
  auto ch = [](float v) { return std::clamp(v, 0.f, 1.f); };
  return ImGui::ColorConvertFloat4ToU32(ImVec4(ch(c.r), ch(c.g), ch(c.b), ch(c.a)));
}

void UIDrawContext::Quad(const RectTransform& rt, Rect r, TextureId texture, Rect uv, Color color) {
  if (color.a <= 0.f || r.width <= 0.f || r.height <= 0.f) return;
  // Each corner is transformed separately, so a rotated widget draws as a rotated quad.
  const Matrix4x4& m = rt.transform()->localToWorldMatrix();
  auto at = [&](float x, float y) { return ToImGui(Vector3(m * Vector4(x, y, 0.f, 1.f))); };
  ImVec2 tl = at(r.x, r.y + r.height), tr = at(r.x + r.width, r.y + r.height);
  ImVec2 br = at(r.x + r.width, r.y), bl = at(r.x, r.y);
  ImU32 col = ToImGui(color);
  if (texture) {
    // Texture rows run top-down: v = uv.y at the top edge.
    list_->AddImageQuad(ImTextureID(texture), tl, tr, br, bl, ImVec2(uv.x, uv.y), ImVec2(uv.x + uv.width, uv.y),
                        ImVec2(uv.x + uv.width, uv.y + uv.height), ImVec2(uv.x, uv.y + uv.height), col);
  } else {
    list_->AddQuadFilled(tl, tr, br, bl, col);
  }
}

Rect Image::FilledLocalRect() const {
  RectTransform* rt = rectTransform();
  if (!rt) return {};
  Rect r = rt->rect();
  if (type != Type::Filled) return r;
  float t = std::clamp(fillAmount, 0.f, 1.f);
  // Filling from the far end moves the origin as well: with x = -50, width 100 and fill 0.25 from
  // the right, w is 25 and x becomes 25, leaving 25..50.
  if (fillMethod == FillMethod::Horizontal) {
    float w = r.width * t;
    if (fillOrigin == 1) r.x += r.width - w;
    r.width = w;
  } else {
    float h = r.height * t;
    if (fillOrigin == 1) r.y += r.height - h;
    r.height = h;
  }
  return r;
}

void Image::Draw(UIDrawContext& ctx) const {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect full = rt->rect();
  Rect part = FilledLocalRect();
  // The texture is cut with the fill, not squeezed into it.
  Rect uv{0, 0, 1, 1};
  // An empty rectangle would divide by zero here; Quad then draws nothing for it.
  if (full.width > 0 && full.height > 0) {
    uv.x = (part.x - full.x) / full.width;
    uv.width = part.width / full.width;
    // Measured down from the top edge. A vertical fill of 0.25 from the bottom gives top = 0.75
    // and height 0.25, the lowest quarter of the texture.
    float top = (full.y + full.height - (part.y + part.height)) / full.height;
    uv.y = top;
    uv.height = part.height / full.height;
  }
  ctx.Quad(*rt, part, texture, uv, drawColor());
}

void RawImage::Draw(UIDrawContext& ctx) const {
  if (RectTransform* rt = rectTransform()) ctx.Quad(*rt, rt->rect(), texture, uvRect, drawColor());
}

}  // namespace engine
