// Loading sound assets: JSON files under assets/sounds/ and assets/music/ whose
// "type" names a sound asset type ("SynthSound", "SynthMusic"). An asset's id
// is its path under assets/ without extension ("sounds/hit_body_1").
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SynthJson.h"

namespace engine {

/// Builds the clip a sound asset describes; null when its type is not a sound type.
/// Problems (field paths and what was expected) are appended; the rest still loads.
std::unique_ptr<AudioClip> SoundAssetFromJson(const nlohmann::json& json, const std::string& id,
                                              synth::Problems& problems);

/// The same, shaped as an asset database reader: an asset owned by the caller, or null.
std::unique_ptr<DataAsset> ReadSoundAsset(const nlohmann::json& doc, const std::string& id,
                                          std::vector<std::string>& problems);

/// The "type" values of sound assets, for registering ReadSoundAsset by type.
const std::vector<std::string>& SoundAssetTypes();

/// Reads, parses and synthesises one file; logs each problem with the file's name.
std::unique_ptr<AudioClip> LoadSoundAsset(const std::filesystem::path& file, const std::string& id);

/// Every sound asset loaded so far, by id. Owns the clips for the program's life.
class SoundLibrary {
 public:
  /// Loads every .json file below `assetsRoot/folder` (recursively); returns how many loaded.
  int LoadFolder(const std::filesystem::path& assetsRoot, const std::string& folder);
  /// The clip with this id, or null.
  AudioClip* Find(const std::string& id) const;
  const std::map<std::string, std::unique_ptr<AudioClip>>& clips() const { return clips_; }

 private:
  std::map<std::string, std::unique_ptr<AudioClip>> clips_;
};

}  // namespace engine
