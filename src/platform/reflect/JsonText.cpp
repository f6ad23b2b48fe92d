/*
 * Scans raw JSON text before parsing and renders parsed values for log lines. ScanJsonText makes
 * one pass, stops at the first problem and leaves grammar to the parser. DescribeJson has Preview
 * append to one string, whose length and nesting depth limit the recursion.
 */
#include "platform/reflect/JsonText.h"

#include <cmath>
#include <cstdlib>

namespace engine {

namespace {
constexpr size_t kPreviewChars = 40;
constexpr int kPreviewDepth = 3;

bool StartsNumber(char c) { return c == '-' || (c >= '0' && c <= '9'); }
bool InNumber(char c) { return StartsNumber(c) || c == '+' || c == '.' || c == 'e' || c == 'E'; }

std::string Where(size_t line, size_t column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

template <class J>
void Preview(const J& j, int depth, std::string& out) {
  // Tested before appending, so one long scalar can overshoot; DescribeJson makes the final cut.
  if (out.size() > kPreviewChars) return;
  if (j.is_array() || j.is_object()) {
    const bool array = j.is_array();
    out += array ? '[' : '{';
    // [[[[1]]]] prints as [[[[...]]]]: the fourth bracket is at depth 3, where contents are
    // dropped.
    if (depth >= kPreviewDepth) {
      if (!j.empty()) out += "...";
    } else {
      bool first = true;
      for (auto it = j.begin(); it != j.end() && out.size() <= kPreviewChars; ++it) {
        if (!first) out += ',';
        first = false;
        // Dumping the key as a JSON value quotes and escapes it; the replace handler keeps invalid
        // UTF-8 from throwing.
        if (!array) out += J(it.key()).dump(-1, ' ', false, J::error_handler_t::replace) + ":";
        Preview(*it, depth + 1, out);
      }
    }
    out += array ? ']' : '}';
    return;
  }
  out += j.dump(-1, ' ', false, J::error_handler_t::replace);
}
}  // namespace

std::string ScanJsonText(std::string_view text) {
  int depth = 0;
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      lineStart = i + 1;
    } else if (c == '"') {
      // Skip the string; the parser judges its contents.
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth)
        return Where(line, i - lineStart + 1) + "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    } else if (c == ']' || c == '}') {
      --depth;
    } else if (StartsNumber(c)) {
      size_t end = i;
      while (end < text.size() && InNumber(text[end])) ++end;
      const std::string number(text.substr(i, end - i));
      // strtod returns infinity past the double range, as for 1e999.
      if (std::isinf(std::strtod(number.c_str(), nullptr))) {
        std::string shown = number.size() > 24 ? number.substr(0, 21) + "..." : number;
        return Where(line, i - lineStart + 1) + "the number " + shown + " is too large";
      }
      // The loop's ++i then lands just after the number.
      i = end - 1;
    }
  }
  return {};
}

template <class J>
std::string DescribeJson(const J& j) {
  std::string text;
  Preview(j, 0, text);
  if (text.size() > kPreviewChars) text = text.substr(0, kPreviewChars - 3) + "...";
  return std::string(j.type_name()) + " " + text;
}

// The template's body is only in this file, so another JSON type needs its own line here to link.
template std::string DescribeJson(const nlohmann::json&);
template std::string DescribeJson(const nlohmann::ordered_json&);

}  // namespace engine
