/*
 * Ties the build indices to scene files, then brings up the first scene in one of three ways:
 * built in code for the showcase, loaded from data, or left empty when loading fails. The indices
 * are set first, so they are in place whichever way is taken.
 */
#include "app/Scenes.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Showcase.h"
#include "platform/scene/GameData.h"
#include "platform/scene/SceneManager.h"

namespace game {

// The replay reader checks scene names against this list too, so removing a name makes replays
// that start there unreadable.
const std::vector<std::string>& FirstSceneNames() {
  static const std::vector<std::string> names = {"menu", "arena", "tutorial", "sandbox", "showcase"};
  return names;
}

void StartFirstScene(engine::Engine& engine, engine::GameData& data, const std::string& sceneName,
                     const std::filesystem::path& assetDir) {
  engine::SceneManager& scenes = data.scenes();
  scenes.SetBuildScene(kMenuBuildIndex, "scenes/menu");
  scenes.SetBuildScene(kArenaBuildIndex, "scenes/arena");
  scenes.SetBuildScene(kTutorialBuildIndex, "scenes/tutorial");
  scenes.SetBuildScene(kSandboxBuildIndex, "scenes/sandbox");
  if (sceneName == "showcase") {
    engine::BuildShowcaseScene(*engine.SetScene(std::make_unique<engine::Scene>("showcase")), assetDir);
  } else if (!data.LoadFirstScene(sceneName)) {
    engine.SetScene(std::make_unique<engine::Scene>(sceneName));
  }
}

}  // namespace game
