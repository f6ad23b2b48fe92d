/*
 * Turns replay settings into text lines and back. The reader is strict about what a line holds but
 * not about which lines are there: an unknown key, a bad value or a line without "=" fails the
 * read, while a missing key keeps its default and a repeated key takes its last value.
 */
#include "app/ReplaySettings.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "app/Scenes.h"

namespace game {

std::string WriteReplaySettings(const ReplaySettings& s) {
  return "scene=" + s.scene + "\ntouch=" + (s.touchControls ? "1" : "0") +
         "\nviewpoint=" + std::to_string(s.viewpoint) + "\nbot=" + (s.botPlayed ? "1" : "0") + "\n";
}

bool ReadReplaySettings(const std::string& text, ReplaySettings* out) {
  // Filled apart from the caller's settings, which stay untouched when a line is refused.
  ReplaySettings s;
  std::istringstream lines(text);
  std::string line;
  auto flag = [](const std::string& v, bool* to) {
    if (v != "0" && v != "1") return false;
    *to = v == "1";
    return true;
  };
  while (std::getline(lines, line)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "scene") {
      const auto& names = FirstSceneNames();
      if (std::find(names.begin(), names.end(), value) == names.end()) return false;
      s.scene = value;
    } else if (key == "touch") {
      if (!flag(value, &s.touchControls)) return false;
    } else if (key == "bot") {
      if (!flag(value, &s.botPlayed)) return false;
    } else if (key == "viewpoint") {
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), s.viewpoint);
      // The number must use up the whole value: "3" passes, "3x" stops at the x and is refused,
      // and -1 is the lowest accepted.
      if (value.empty() || error != std::errc() || end != value.data() + value.size() || s.viewpoint < -1) return false;
    } else {
      return false;
    }
  }
  *out = s;
  return true;
}

}  // namespace game
