/*
 * Picks the folder for saved data and creates it when it is first asked for. The choice lives in
 * one static path; replacing it clears the created flag, so the next request creates and sweeps
 * the new folder.
 */
#include "platform/storage/DataFolder.h"

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"

namespace engine {

namespace {
std::filesystem::path& Current() {
  static std::filesystem::path path = ResolveDataFolder("");
  return path;
}
bool created = false;
}  // namespace

std::filesystem::path ResolveDataFolder(const std::string& commandLineDir) {
  if (!commandLineDir.empty()) return commandLineDir;
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "brawler";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "brawler";
  return std::filesystem::path(".local") / "share" / "brawler";
}

const std::filesystem::path& PersistentDataPath() {
  if (!created) {
    // Set before the attempt, so a failed creation is logged once and not retried until the path
    // is replaced.
    created = true;
    std::error_code ec;
    std::filesystem::create_directories(Current(), ec);
    if (ec) LogWarning(Current().string() + ": cannot create the data folder (" + ec.message() + ")");
    if (int n = RemoveStaleTemporaryFiles(Current()); n > 0)
      Log(Current().string() + ": removed " + std::to_string(n) + " temporary files of interrupted saves");
  }
  return Current();
}

void SetPersistentDataPath(const std::filesystem::path& path) {
  Current() = path;
  created = false;
  // Preferences cached from the old folder, and the file names kept for saving them, must go too.
  PlayerPrefs::Reload();
}

}  // namespace engine
