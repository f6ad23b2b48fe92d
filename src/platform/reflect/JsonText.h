// Parsing JSON text from outside the program (assets, scenes, prefabs, saves,
// preferences) without letting it crash us: the text is scanned first for
// nesting deeper than any real file and for numbers beyond a double, each
// refused with its line and column, and nothing the JSON library throws escapes.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Deepest nesting of arrays and objects accepted; shipped files stay under 30.
inline constexpr int kMaxJsonDepth = 200;

/// Why `text` cannot be taken as JSON before parsing it ("line 3, column 9: ..."),
/// or empty when the scan finds nothing wrong.
std::string ScanJsonText(std::string_view text);

/// The parsed document, or nothing with `error` set to one line saying where and why.
template <class J>
std::optional<J> ParseJsonText(std::string_view text, std::string& error) {
  error = ScanJsonText(text);
  if (!error.empty()) return std::nullopt;
  try {
    return J::parse(text);
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

/// A short description of a value for a log line ("array [[[[...") that never
/// walks deeper than a few levels nor fails on odd strings.
template <class J>
std::string DescribeJson(const J& j);

extern template std::string DescribeJson(const nlohmann::json&);
extern template std::string DescribeJson(const nlohmann::ordered_json&);

}  // namespace engine
