// Keeps a list of data assets in step with files in the persistent data folder:
// "<persisterName>_<index>.pso", each a binary string stream (Nrbf.h) whose
// string is the asset's fields as compact JSON in declaration order.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DataAsset.h"

namespace game {

class PersistentSO : public engine::Component {
 public:
  static void Bind();

  /// Prefix of this persister's file names; unique among persisters.
  std::string persisterName;
  /// An asset's index here is part of its file name.
  std::vector<engine::DataAsset*> objectsToPersist;
  /// Load when enabled; save when disabled and on pause or resume.
  bool shouldSave = false;
  /// Load once more when first active.
  bool saveOnStart = false;

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;

  /// The file of the asset at `index`.
  std::filesystem::path FilePath(size_t index) const;
  /// Reads every asset whose file exists; a bad file is logged and skipped.
  void LoadAll();
  /// Writes every asset, on the writer thread (engine::file_writer); the pass stops
  /// at the first file that cannot be written. A LoadAll after it reads what it saved.
  void SaveAll();
};

}  // namespace game
