/*
 * Builds materials from JSON and keeps their properties in two lists of name and value pairs.
 * FromJson and ReadAsset share Parse, which notes problems and carries on; one logs them, the
 * other hands them back. Load runs LoadFile and FromJson on first request, caches the outcome by
 * path and falls back to Default() when nothing could be read.
 */
#include "platform/render/Material.h"

#include <fmt/format.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/reflect/JsonText.h"

namespace engine {

namespace {
// A linear search that leaves entries in the order they were added; this overload gives the
// setters an iterator they can write through.
template <class T>
auto FindIn(std::vector<std::pair<std::string, T>>& list, const std::string& name) {
  return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == name; });
}
template <class T>
auto FindIn(const std::vector<std::pair<std::string, T>>& list, const std::string& name) {
  return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == name; });
}
}  // namespace

bool Material::HasColor(const std::string& p) const { return FindIn(colors_, p) != colors_.end(); }
bool Material::HasFloat(const std::string& p) const { return FindIn(floats_, p) != floats_.end(); }

Color Material::GetColor(const std::string& p) const {
  auto it = FindIn(colors_, p);
  return it == colors_.end() ? Color::white() : it->second;
}
float Material::GetFloat(const std::string& p) const {
  auto it = FindIn(floats_, p);
  return it == floats_.end() ? 0.f : it->second;
}
// Colours and floats are looked up separately, so setting a colour leaves a float of the same name
// in place.
void Material::SetColor(const std::string& p, const Color& value) {
  auto it = FindIn(colors_, p);
  if (it == colors_.end())
    colors_.emplace_back(p, value);
  else
    it->second = value;
}
void Material::SetFloat(const std::string& p, float value) {
  auto it = FindIn(floats_, p);
  if (it == floats_.end())
    floats_.emplace_back(p, value);
  else
    it->second = value;
}

namespace {

// Returns a material even for unusable input: a non-object yields a "Lit" one with no properties,
// whose color() reads as white.
std::unique_ptr<Material> Parse(const nlohmann::json& json, const std::string& id, std::vector<std::string>& problems) {
  auto m = CreateAsset<Material>(id);
  if (!json.is_object()) {
    problems.push_back("a material must be a JSON object; using the default material");
    return m;
  }
  for (auto& [key, value] : json.items()) {
    if (key == "type") {
      // A wrong type is only noted and the other fields are still read; a missing one is not
      // reported.
      if (!value.is_string() || value.get<std::string>() != "Material")
        problems.push_back("\"type\" should be \"Material\"");
    } else if (key == "shader") {
      if (value.is_string() && (value == "Lit" || value == "Unlit"))
        m->shader = value.get<std::string>();
      else
        problems.push_back(fmt::format("\"shader\" must be \"Lit\" or \"Unlit\"; keeping \"{}\"", m->shader));
    } else if (key == "properties") {
      if (!value.is_object()) {
        problems.push_back("\"properties\" must be an object of names to numbers or colours");
        continue;
      }
      for (auto& [name, v] : value.items()) {
        if (v.is_number()) {
          // The JSON value's form picks the list: 3.0 becomes a float, while [0.8, 0.2, 0.2]
          // becomes a colour with alpha 1. An array of two numbers is reported and skipped.
          m->SetFloat(name, v.get<float>());
        } else if (v.is_array() && (v.size() == 3 || v.size() == 4) &&
                   std::all_of(v.begin(), v.end(), [](const nlohmann::json& c) { return c.is_number(); })) {
          m->SetColor(name, Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                                  v.size() == 4 ? v[3].get<float>() : 1.f));
        } else {
          problems.push_back(
              fmt::format("property \"{}\" must be a number or an array of 3 or 4 numbers; skipped", name));
        }
      }
    } else {
      problems.push_back(fmt::format("unknown field \"{}\"", key));
    }
  }
  return m;
}

}  // namespace

std::unique_ptr<Material> Material::FromJson(const nlohmann::json& json, const std::string& file) {
  std::vector<std::string> problems;
  auto m = Parse(json, file, problems);
  for (const std::string& p : problems) Log(fmt::format("{}: {}", file, p));
  return m;
}

std::unique_ptr<DataAsset> Material::ReadAsset(const nlohmann::json& doc, const std::string& id,
                                               std::vector<std::string>& problems) {
  auto m = Parse(doc, id, problems);
  m->name = id;
  return m;
}

std::unique_ptr<Material> Material::LoadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) {
    Log(fmt::format("{}: material file not found", path.string()));
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto json = ParseJsonText<nlohmann::json>(text.str(), error);
  if (!json) {
    Log(fmt::format("{}: not valid JSON: {}", path.string(), error));
    return nullptr;
  }
  return FromJson(*json, path.string());
}

// The cache owns what it returns, so callers share one object and see each other's edits. The root
// is part of the key, so one id under two roots gives two entries.
Material* Material::Load(const std::filesystem::path& assetRoot, const std::string& id) {
  static std::map<std::string, std::unique_ptr<Material>> loaded;
  std::string key = (assetRoot / id).string();
  auto it = loaded.find(key);
  // A null entry records a failed load, which keeps the file from being read and logged again.
  if (it != loaded.end()) return it->second ? it->second.get() : Default();
  auto m = LoadFile(assetRoot / (id + ".json"));
  if (m) m->name = id;
  // Must be taken before the move below, which empties m.
  Material* out = m ? m.get() : Default();
  loaded[key] = std::move(m);
  return out;
}

// Built on first use and shared by its callers, who must not delete it.
Material* Material::Default() {
  static std::unique_ptr<Material> def = [] {
    auto m = CreateAsset<Material>("Default-Material");
    m->SetColor("_Color", Color(0.8f, 0.8f, 0.8f, 1.f));
    return m;
  }();
  return def.get();
}

}  // namespace engine
