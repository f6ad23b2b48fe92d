#include "platform/storage/PlayerPrefs.h"

#include <charconv>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/Log.h"
#include "platform/reflect/JsonText.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileWriter.h"
#include "platform/storage/Files.h"

namespace engine {

namespace {
constexpr size_t kMaxPrefsFile = 1u << 20;

struct Store {
  bool loaded = false;
  std::map<std::string, int> values;
  // Kept between saves: the combo counter saves on every hit, and saving then
  // allocates nothing.
  std::optional<AtomicWriteNames> names;
  std::string bytes;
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

namespace {
// The store as JSON, indented by two spaces, one key a line. Keys outside plain
// ASCII go through the JSON library, which also mends broken UTF-8.
void Serialise(const std::map<std::string, int>& values, std::string& out) {
  out.clear();
  bool plain = true;
  for (const auto& entry : values)
    for (unsigned char c : entry.first) plain &= c < 0x80;
  if (!plain) {
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [k, v] : values) doc[k] = v;
    out = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    return;
  }
  out += values.empty() ? "{" : "{\n";
  bool first = true;
  for (const auto& [key, value] : values) {
    if (!first) out += ",\n";
    first = false;
    out += "  \"";
    for (char c : key) {
      static constexpr char kHex[] = "0123456789abcdef";
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            out += "\\u00";
            out += kHex[(c >> 4) & 0xf];
            out += kHex[c & 0xf];
          } else {
            out += c;
          }
      }
    }
    out += "\": ";
    char digits[16];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, r.ptr);
  }
  out += values.empty() ? "}\n" : "\n}\n";
}
}  // namespace

namespace {
void ReportSaveFailure(const std::string& path, const std::string& error) {
  LogWarning(path + ": cannot save the preferences (" + error + ")");
}

}  // namespace

bool PlayerPrefs::Save() {
  Store& s = Loaded();
  // A background save still under way would otherwise land after this one.
  file_writer::Flush();
  if (!s.names) s.names = NamesForAtomicWrite(PrefsPath());
  Serialise(s.values, s.bytes);
  std::string error;
  if (!WriteFileAtomic(*s.names, s.bytes, &error)) {
    ReportSaveFailure(PrefsPath().string(), error);
    return false;
  }
  return true;
}

void PlayerPrefs::SaveInBackground() {
  Store& s = Loaded();
  if (!s.names) s.names = NamesForAtomicWrite(PrefsPath());
  Serialise(s.values, s.bytes);
  // Every combo hit pays coins and saves: the disk is the writer thread's to wait for.
  file_writer::Queue(*s.names, s.bytes, "the preferences");
}

void PlayerPrefs::FinishSaving() { file_writer::Flush(); }

void PlayerPrefs::Reload() {
  file_writer::Flush();  // what is read back is what was saved
  TheStore().loaded = false;
  TheStore().names.reset();  // the data folder may have moved
}

}  // namespace engine
