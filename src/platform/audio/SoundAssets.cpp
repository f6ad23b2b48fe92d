/*
 * Turns JSON descriptions of sounds into clips and keeps them by id. LoadFolder gathers and sorts
 * the files, LoadSoundAsset reads and parses each one, and SoundAssetFromJson picks the builder
 * from the "type" field. Problems gathered while building are logged with the file's name, and a
 * file that yields no clip is skipped while the rest still load.
 */
#include "platform/audio/SoundAssets.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "platform/audio/SynthMusic.h"
#include "platform/audio/SynthSound.h"
#include "platform/core/Log.h"

namespace engine {

std::unique_ptr<AudioClip> SoundAssetFromJson(const nlohmann::json& json, const std::string& id,
                                              synth::Problems& problems) {
  // A document that is not an object and one without a "type" take the same path: the name stays
  // empty and the problem below is reported.
  const auto type = json.is_object() ? json.find("type") : json.end();
  const std::string name = type != json.end() && type->is_string() ? type->get<std::string>() : "";
  if (name == "SynthSound") return SynthSound::FromJson(json, id, problems);
  if (name == "SynthMusic") return SynthMusic::FromJson(json, id, problems);
  problems.push_back("type: expected \"SynthSound\" or \"SynthMusic\"");
  return nullptr;
}

std::unique_ptr<DataAsset> ReadSoundAsset(const nlohmann::json& doc, const std::string& id,
                                          std::vector<std::string>& problems) {
  return SoundAssetFromJson(doc, id, problems);
}

const std::vector<std::string>& SoundAssetTypes() {
  static const std::vector<std::string> types = {"SynthSound", "SynthMusic"};
  return types;
}

std::unique_ptr<AudioClip> LoadSoundAsset(const std::filesystem::path& file, const std::string& id) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    LogWarning("Audio: " + file.string() + ": cannot be read");
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, a syntax error comes back as a discarded value, which has to be tested
  // before the value is used.
  nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    LogWarning("Audio: " + file.string() + ": is not valid JSON");
    return nullptr;
  }
  synth::Problems problems;
  auto clip = SoundAssetFromJson(json, id, problems);
  // Problems can come with a usable clip, so only a null result means failure.
  for (const std::string& problem : problems) LogWarning("Audio: " + file.string() + ": " + problem);
  return clip;
}

int SoundLibrary::LoadFolder(const std::filesystem::path& assetsRoot, const std::string& folder) {
  std::error_code ec;
  const auto dir = assetsRoot / folder;
  if (!std::filesystem::is_directory(dir, ec)) {
    LogWarning("Audio: " + dir.string() + ": no such folder of sound assets");
    return 0;
  }
  std::vector<std::filesystem::path> files;
  // A directory error ends the walk early, and the files found up to then are still loaded.
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
  std::sort(files.begin(), files.end());  // a stable order makes load logs comparable between runs
  int loaded = 0;
  for (const auto& file : files) {
    // Ids are relative to the assets root, not to `folder`, and use forward slashes on every
    // platform: assets/sounds/hit.json becomes "sounds/hit".
    std::string id = std::filesystem::relative(file, assetsRoot, ec).replace_extension().generic_string();
    if (auto clip = LoadSoundAsset(file, id)) {
      // Loading an id again destroys the clip held before, and with it what Find returned for that
      // id.
      clips_[id] = std::move(clip);
      ++loaded;
    }
  }
  return loaded;
}

AudioClip* SoundLibrary::Find(const std::string& id) const {
  auto it = clips_.find(id);
  return it == clips_.end() ? nullptr : it->second.get();
}

}  // namespace engine
