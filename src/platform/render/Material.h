// Materials: a shader name and named colour and float properties ("_Color",
// "_RimColor", "_RimPower", ...). Shared materials are data assets; a renderer
// hands out its own instance when asked for `material()`.
//
// JSON form (assets/materials/*.json):
//   {"type": "Material", "shader": "Lit",
//    "properties": {"_Color": [0.8, 0.2, 0.2, 1], "_RimPower": 3.0}}
// A number is a float property, an array of 3 or 4 numbers a colour.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/core/Math.h"

namespace engine {

class Material : public DataAsset {
 public:
  Material() = default;
  Material(const Material&) = default;

  /// "Lit" (lit with shadows, rim and an optional world-space checker) or "Unlit".
  std::string shader = "Lit";

  bool HasProperty(const std::string& property) const { return HasColor(property) || HasFloat(property); }
  bool HasColor(const std::string& property) const;
  bool HasFloat(const std::string& property) const;
  /// The colour, or white when the material has no such property.
  Color GetColor(const std::string& property) const;
  /// The value, or 0 when the material has no such property.
  float GetFloat(const std::string& property) const;
  /// Sets (and adds when missing) a property.
  void SetColor(const std::string& property, const Color& value);
  void SetFloat(const std::string& property, float value);

  Color color() const { return GetColor("_Color"); }
  void SetMainColor(const Color& c) { SetColor("_Color", c); }

  const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }
  const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }

  /// Builds a material from its JSON form; bad entries are logged with `file` and skipped.
  static std::unique_ptr<Material> FromJson(const nlohmann::json& json, const std::string& file);
  /// The asset database's reader: as FromJson, but each bad entry is added to `problems`
  /// (without the file name) instead of being logged.
  static std::unique_ptr<DataAsset> ReadAsset(const nlohmann::json& doc, const std::string& id,
                                              std::vector<std::string>& problems);
  /// Reads and parses a material file; null (with a log line) when it cannot be read.
  static std::unique_ptr<Material> LoadFile(const std::filesystem::path& path);
  /// A material asset by id ("materials/floor") under `assetRoot`, loaded once and kept
  /// for the whole run; a missing or broken file logs once and yields the default material.
  static Material* Load(const std::filesystem::path& assetRoot, const std::string& id);
  /// White lit material used when a renderer has none.
  static Material* Default();

 private:
  std::vector<std::pair<std::string, Color>> colors_;
  std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace engine
