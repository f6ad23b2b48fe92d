// The data side of one run, set up and torn down in the right order: the
// persistent data folder, the asset database, the scene manager and the first
// scene. Destroying it unloads the scene first, so components that save on
// disable (PersistentSO) still find their assets.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class AssetDatabase;
class Engine;
class SceneManager;

class GameData {
 public:
  /// Uses `dataDir` as the persistent data folder (empty: the XDG default), loads every
  /// asset under `assetDir` and makes that database the main one. Register the game's
  /// types before.
  GameData(Engine& engine, const std::filesystem::path& assetDir, const std::string& dataDir);
  ~GameData();
  GameData(const GameData&) = delete;
  GameData& operator=(const GameData&) = delete;

  /// Loads "menu", "arena" or "tutorial" at once; false (with a log line) when it cannot.
  bool LoadFirstScene(const std::string& sceneName);

  AssetDatabase& assets() { return *assets_; }
  SceneManager& scenes() { return *scenes_; }
  /// Problems reported while loading the assets.
  int assetProblems() const { return assetProblems_; }

 private:
  Engine& engine_;
  std::unique_ptr<AssetDatabase> assets_;
  std::unique_ptr<SceneManager> scenes_;
  int assetProblems_ = 0;
};

}  // namespace engine
