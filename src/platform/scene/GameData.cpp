/*
 * Builds what a run's scenes need in order of dependence, types and data folder, then assets, then
 * the scene manager, and takes it down in reverse.
 */
#include "platform/scene/GameData.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/DataFolder.h"

namespace engine {

GameData::GameData(Engine& engine, const std::filesystem::path& assetDir, const std::string& dataDir)
    : engine_(engine) {
  RegisterEngineTypes();
  SetPersistentDataPath(ResolveDataFolder(dataDir));
  assets_ = std::make_unique<AssetDatabase>(assetDir);
  assetProblems_ = assets_->LoadAll();
  AssetDatabase::SetMain(assets_.get());
  scenes_ = std::make_unique<SceneManager>(engine_, *assets_);
}

GameData::~GameData() {
  engine_.SetScene(nullptr);
  scenes_.reset();
  // The main database is cleared only if it is still this one, so another set since stays.
  if (AssetDatabase::Main() == assets_.get()) AssetDatabase::SetMain(nullptr);
  assets_.reset();
}

bool GameData::LoadFirstScene(const std::string& sceneName) {
  // An unknown name falls back to the menu, so true does not prove that the requested scene was
  // loaded.
  int index = scenes_->BuildIndexOf(sceneName);
  if (index < 0) {
    LogWarning("No scene named '" + sceneName + "'; loading the menu");
    index = SceneManager::kMenu;
  }
  return scenes_->LoadScene(index);
}

}  // namespace engine
