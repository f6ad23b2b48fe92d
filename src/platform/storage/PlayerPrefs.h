// The preferences store: integers by key, kept in playerprefs.json in the
// persistent data folder. Changes stay in memory until Save.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  static constexpr const char* kFileName = "playerprefs.json";

  /// The value under `key`, or `fallback` when there is none.
  static int GetInt(const std::string& key, int fallback = 0);
  static void SetInt(const std::string& key, int value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  /// Writes the store to its file (atomically); false when that failed.
  static bool Save();
  /// Forgets what is in memory; the next access reads the file (the data folder changed).
  static void Reload();
};

}  // namespace engine
