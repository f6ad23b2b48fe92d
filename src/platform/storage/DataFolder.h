// The persistent data folder: where progress, options and preferences live.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// The folder to use: `commandLineDir` when given, else $XDG_DATA_HOME/brawler,
/// else ~/.local/share/brawler (relative to the working folder when HOME is unset).
std::filesystem::path ResolveDataFolder(const std::string& commandLineDir);

/// The folder every save goes to; created on first use.
const std::filesystem::path& PersistentDataPath();
/// Points saves at `path` (the app at start-up; tests at their temporary folder).
void SetPersistentDataPath(const std::filesystem::path& path);

}  // namespace engine
