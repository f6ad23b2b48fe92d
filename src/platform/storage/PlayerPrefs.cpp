#include "platform/storage/PlayerPrefs.h"

#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/reflect/JsonText.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"

namespace engine {

namespace {
constexpr size_t kMaxPrefsFile = 1u << 20;

struct Store {
  bool loaded = false;
  std::map<std::string, int> values;
};
Store& TheStore() {
  static Store s;
  return s;
}

std::filesystem::path PrefsPath() { return PersistentDataPath() / PlayerPrefs::kFileName; }

// A file that cannot be used is set aside rather than overwritten by the next save.
std::string SetAside(const std::filesystem::path& path) {
  auto aside = KeepBrokenFile(path);
  return aside.empty() ? "; it could not be kept aside" : "; the file is kept as " + aside.string();
}

Store& Loaded() {
  Store& s = TheStore();
  if (s.loaded) return s;
  s.loaded = true;
  s.values.clear();
  const auto path = PrefsPath();
  std::string text, error;
  switch (ReadFileLimited(path, kMaxPrefsFile, text, &error)) {
    case ReadStatus::Missing:
      return s;
    case ReadStatus::Ok:
      break;
    default:
      LogWarning(path.string() + ": cannot read the preferences (" + error + "); starting from none" + SetAside(path));
      return s;
  }
  std::optional<nlohmann::json> doc = ParseJsonText<nlohmann::json>(text, error);
  if (!doc || !doc->is_object()) {
    const std::string why = "the preferences are not a JSON object" + (doc ? std::string() : " (" + error + ")");
    LogWarning(path.string() + ": " + why + "; starting from none" + SetAside(path));
    return s;
  }
  for (auto it = doc->begin(); it != doc->end(); ++it) {
    const auto& v = *it;
    bool fits = v.is_number_integer() &&
                (v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(INT32_MAX)
                                        : v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX);
    if (!fits) {
      LogWarning(path.string() + ": " + it.key() + ": expected a 32-bit integer, got " + DescribeJson(v) + "; ignored");
      continue;
    }
    s.values[it.key()] = v.get<int>();
  }
  return s;
}
}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int fallback) {
  auto& v = Loaded().values;
  auto it = v.find(key);
  return it == v.end() ? fallback : it->second;
}

void PlayerPrefs::SetInt(const std::string& key, int value) { Loaded().values[key] = value; }
bool PlayerPrefs::HasKey(const std::string& key) { return Loaded().values.count(key) > 0; }
void PlayerPrefs::DeleteKey(const std::string& key) { Loaded().values.erase(key); }
void PlayerPrefs::DeleteAll() { Loaded().values.clear(); }

bool PlayerPrefs::Save() {
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [k, v] : Loaded().values) doc[k] = v;
  std::string error;
  if (!WriteFileAtomic(PrefsPath(), doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", &error)) {
    LogWarning(PrefsPath().string() + ": cannot save the preferences (" + error + ")");
    return false;
  }
  return true;
}

void PlayerPrefs::Reload() { TheStore().loaded = false; }

}  // namespace engine
