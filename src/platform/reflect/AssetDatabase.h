// The asset database: every data asset and prefab under the assets folder,
// loaded at start-up and kept for the whole run. An asset's id is its path
// under the folder without extension ("abilities/uppercut").
//
// A file whose object has a "type" is a data asset of that registered type; a
// file under scenes/ is a scene (loaded by the SceneManager); any other file
// is a prefab. Bad files are reported (file, place, what) and skipped.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/DataAsset.h"

namespace engine {

class Prefab;
struct JsonContext;

class AssetDatabase {
 public:
  explicit AssetDatabase(std::filesystem::path root);
  ~AssetDatabase();
  AssetDatabase(const AssetDatabase&) = delete;
  AssetDatabase& operator=(const AssetDatabase&) = delete;

  /// The database the game runs with (set by whoever owns it; null in bare tests).
  static AssetDatabase* Main();
  static void SetMain(AssetDatabase* db);

  /// Loads every .json file below the root (scenes excepted). Returns the number of problems reported.
  int LoadAll();
  /// Re-reads one asset's file, overwriting the existing asset in place so references stay valid.
  /// Returns false (and keeps the asset as it was) when the file is missing or does not fit.
  bool Reload(const std::string& id);

  DataAsset* Find(const std::string& id) const;
  template <class T>
  T* Get(const std::string& id) const {
    return dynamic_cast<T*>(Find(id));
  }
  Prefab* FindPrefab(const std::string& id) const;
  /// The id of a prefab this database owns, or "" for one made in code.
  std::string IdOf(const Prefab* prefab) const;

  /// Adds an asset made in code under `id` (tests, generated content); replaces nothing.
  DataAsset* Add(const std::string& id, std::unique_ptr<DataAsset> asset);

  const std::filesystem::path& root() const { return root_; }
  std::vector<std::string> AssetIds() const;
  std::vector<std::string> PrefabIds() const;
  /// Ids of the scene files found by LoadAll ("scenes/menu").
  const std::vector<std::string>& SceneIds() const { return sceneIds_; }
  /// The path of an id's file.
  std::filesystem::path PathOf(const std::string& id) const { return root_ / (id + ".json"); }

  /// Fills a context with this database's asset and prefab look-ups.
  void Bind(JsonContext& ctx) const;

 private:
  struct PendingPrefab;
  Prefab* BuildPrefab(const std::string& id, int& problems);
  bool FillPrefab(Prefab& prefab, const std::string& id, const void* pending, int& problems);

  std::filesystem::path root_;
  std::map<std::string, std::unique_ptr<DataAsset>> assets_;
  std::map<std::string, std::unique_ptr<Prefab>> prefabs_;
  std::map<const Prefab*, std::string> prefabIds_;
  std::vector<std::string> sceneIds_;
  std::map<std::string, std::unique_ptr<PendingPrefab>> pending_;  // prefabs parsed but not yet built
  std::set<std::string> building_;                                  // guards against prefabs nesting themselves
  friend class HierarchyBuilder;
};

}  // namespace engine
