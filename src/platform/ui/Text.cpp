/*
 * Splits the string into lines, then places them from the top of the box downwards, shifted as a
 * block for the row and one by one for the column. Sizes are scaled to the widget before wrapping,
 * so lines break at the width they are drawn with.
 */
#include "platform/ui/Text.h"

#include <cfloat>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIDraw.h"

namespace engine {

namespace {
// Points into the string being drawn instead of copying it, so that string must stay unchanged
// while the lines are in use.
struct Line {
  const char* begin;
  const char* end;
};

// Splits at "\n" and, when wrapping, where the next word would cross `width`.
std::vector<Line> BreakLines(ImFont* font, float size, const std::string& s, bool wrap, float width) {
  std::vector<Line> lines;
  const char* p = s.data();
  const char* end = p + s.size();
  // The test includes the end so that a trailing newline counts: "a\n" gives two lines, the second
  // one empty.
  while (p <= end) {
    const char* nl = p;
    while (nl < end && *nl != '\n') ++nl;
    const char* q = p;
    if (!wrap || width <= 0) {
      lines.push_back({q, nl});
    } else {
      do {
        const char* cut = font->CalcWordWrapPositionA(size / font->FontSize, q, nl, width);
        if (cut == q) ++cut;  // a single glyph wider than the box still goes somewhere
        // On an empty line the step above moves past the newline; this pulls it back.
        if (cut > nl) cut = nl;
        lines.push_back({q, cut});
        q = cut;
        while (q < nl && (*q == ' ' || *q == '\t')) ++q;
      } while (q < nl);
    }
    if (nl >= end) break;
    p = nl + 1;
  }
  return lines;
}
}  // namespace

void Text::Draw(UIDrawContext& ctx) const {
  RectTransform* rt = rectTransform();
  ImFont* font = ctx.font();
  Color c = drawColor();
  if (!rt || !font || text.empty() || c.a <= 0.f) return;
  Rect box = rt->worldRect();
  float scale = rt->transform()->lossyScale().y;
  float size = fontSize * scale;
  if (size <= 0.f) return;
  std::vector<Line> lines = BreakLines(font, size, text, wordWrap, box.width);
  float lineHeight = size * lineSpacing;
  float total = lineHeight * float(lines.size());
  // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, so column 2 and
  // row 1.
  int column = int(alignment) % 3, row = int(alignment) / 3;
  // ImGui's y runs down from the top of the window.
  ImVec2 topLeft = ctx.ToImGui(Vector3(box.x, box.y + box.height, 0));
  float y = topLeft.y;
  if (row == 1) y += (box.height - total) * 0.5f;
  if (row == 2) y += box.height - total;
  ImU32 col = UIDrawContext::ToImGui(c);
  for (const Line& line : lines) {
    float w = font->CalcTextSizeA(size, FLT_MAX, 0.f, line.begin, line.end).x;
    float x = topLeft.x;
    if (column == 1) x += (box.width - w) * 0.5f;
    if (column == 2) x += box.width - w;
    if (line.end > line.begin) ctx.list()->AddText(font, size, ImVec2(x, y), col, line.begin, line.end);
    y += lineHeight;
  }
}

}  // namespace engine
