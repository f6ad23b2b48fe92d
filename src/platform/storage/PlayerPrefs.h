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
  /// Saves without waiting for the disk: the store is taken as it is now and written
  /// on a worker thread (a failure is logged there). Later saves write after it.
  static void SaveInBackground();
  /// Waits until background saves are on disk.
  static void FinishSaving();
  /// Forgets what is in memory; the next access reads the file (the data folder changed).
  static void Reload();
};

}  // namespace engine
