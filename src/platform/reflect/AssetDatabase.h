// The asset database: every data asset and prefab under the assets folder,
// loaded at start-up and kept for the whole run. An asset's id is its path
// under the folder without extension ("abilities/uppercut").
//
// A file whose object has a "type" is a data asset of that registered type; a
// file under scenes/ is a scene (loaded by the SceneManager); any other file
// is a prefab. Bad files are reported (file, place, what) and skipped.
//
// Types whose files are not a flat list of fields (animation clips and
// controllers, synthesised sounds, materials) register an AssetReader that
// builds the asset from the whole document. Load order in LoadAll:
//   1. every plain data asset is created (its fields not read yet);
//   2. reader files are built in path order; a reader that looks up another
//      reader-built asset which is not built yet gets it built on the spot,
//      so a controller may name clips wherever their files sit;
//   3. the plain assets' fields are read (references to any asset resolve);
//   4. prefabs are built.
// During LoadAll, Main() returns the database being loaded.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/core/DataAsset.h"

namespace engine {

class Prefab;
struct JsonContext;

/// Builds one asset from its whole file. `id` is the asset's id; each entry added to
/// `problems` is logged once, prefixed with the file name. Return null when nothing
/// usable could be built. Make the asset with CreateAsset<T> so its type is bound.
using AssetReader = std::function<std::unique_ptr<DataAsset>(const nlohmann::json& doc, const std::string& id,
                                                             std::vector<std::string>& problems)>;

class AssetDatabase {
 public:
  /// Files whose "type" is `typeName` are built by `reader` (a later call replaces it).
  /// Register before LoadAll.
  static void RegisterAssetReader(const std::string& typeName, AssetReader reader);

  explicit AssetDatabase(std::filesystem::path root);
  ~AssetDatabase();
  AssetDatabase(const AssetDatabase&) = delete;
  AssetDatabase& operator=(const AssetDatabase&) = delete;

  /// The database the game runs with (set by whoever owns it; null in bare tests),
  /// or the one running LoadAll while it does.
  static AssetDatabase* Main();
  static void SetMain(AssetDatabase* db);

  /// Loads every .json file below the root (scenes excepted). Returns the number of problems reported.
  int LoadAll();
  /// Re-reads one asset's file, overwriting the existing asset in place so references stay valid.
  /// Returns false (and keeps the asset as it was) when the file is missing or does not fit.
  /// Reader-built assets cannot be overwritten in place and are refused with a log line.
  bool Reload(const std::string& id);

  /// The asset of `id`, or null. While LoadAll runs this may finish building a reader asset.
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
  struct PendingReader;
  DataAsset* BuildReaderAsset(const std::string& id);
  Prefab* BuildPrefab(const std::string& id, int& problems);
  bool FillPrefab(Prefab& prefab, const std::string& id, const void* pending, int& problems);

  std::filesystem::path root_;
  std::map<std::string, std::unique_ptr<DataAsset>> assets_;
  std::map<std::string, std::unique_ptr<Prefab>> prefabs_;
  std::map<const Prefab*, std::string> prefabIds_;
  std::vector<std::string> sceneIds_;
  std::map<std::string, std::unique_ptr<PendingPrefab>> pending_;         // prefabs parsed but not yet built
  std::set<std::string> building_;                                        // guards against prefabs nesting themselves
  std::map<std::string, std::unique_ptr<PendingReader>> pendingReaders_;  // reader files not yet built
  std::set<std::string> buildingReaders_;                                 // guards against readers' cycles
  std::set<std::string> readerBuilt_;                                     // ids of assets readers made
  int readerProblems_ = 0;                                                // problems readers reported
  friend class HierarchyBuilder;
};

}  // namespace engine
