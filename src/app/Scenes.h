// The game's scenes: their build indices, the names --scene takes, and loading
// the first one.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Engine;
class GameData;
}  // namespace engine

namespace game {

/// Build indices: the menu, the arena and the tutorial as the level flow loads
/// them, then the fighting sandbox (one room, the player and one enemy of each kind).
inline constexpr int kMenuBuildIndex = 0, kArenaBuildIndex = 1, kTutorialBuildIndex = 2, kSandboxBuildIndex = 3;

/// The names --scene accepts: every built scene and the render showcase.
const std::vector<std::string>& FirstSceneNames();

/// Maps the build indices to their scene files and loads `sceneName` (the
/// showcase is built in code from `assetDir`). A scene that cannot be loaded
/// leaves an empty one of that name.
void StartFirstScene(engine::Engine& engine, engine::GameData& data, const std::string& sceneName,
                     const std::filesystem::path& assetDir);

}  // namespace game
