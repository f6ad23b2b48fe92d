// Reading and writing reflected fields as JSON. Members keep declaration order
// (ordered_json), floats are written in their shortest form that reads back to
// the same 32-bit value, enums by name, assets by id, scene objects by path.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/reflect/Field.h"

namespace engine {

class GameObject;
class Prefab;

using Json = nlohmann::ordered_json;

/// Where the data comes from and how references are found; every problem is
/// reported as one warning line "<file>: <place>: <what>".
struct JsonContext {
  std::string file;
  /// Reports members that no field takes (off for saved files, whose extra members are ignored).
  bool reportUnknown = true;
  /// Asset look-ups by id, and back (unset: asset references cannot be read or written).
  std::function<Object*(const std::string& id)> findAsset;
  std::function<Prefab*(const std::string& id)> findPrefab;
  std::function<std::string(const Prefab*)> prefabId;
  /// Scene-object look-ups by path inside the prefab or scene being read, and back.
  std::function<GameObject*(const std::string& path)> findObject;
  std::function<std::string(const GameObject*)> objectPath;

  /// When set, problems are gathered here ("<place>: <what>") instead of logged, for
  /// callers that sum them up in one line of their own.
  std::vector<std::string>* gathered = nullptr;

  int problems = 0;
  /// Logs (or gathers) one problem and counts it.
  void Report(std::string_view place, std::string_view what);
};

/// Overwrites the fields of `obj` from the members of `j` (an object). Members
/// missing keep the current value; a bad member is reported and leaves its
/// field as it was. `skip` lists members the caller handles ("type", "enabled").
/// Returns false when anything was reported.
bool ReadFields(Object& obj, const Json& j, JsonContext& ctx, std::string_view place,
                std::initializer_list<std::string_view> skip = {"type"});

/// The fields of `obj` as a JSON object, bases first, in declaration order.
Json WriteFields(const Object& obj, JsonContext& ctx);

/// Most elements a list without a declared limit takes from data.
inline constexpr size_t kMaxListLength = 10000;

/// Reads one value of a reflected kind into `value`; false (and reported) when it does not
/// fit or breaks `limit` (a number's range, a list's most elements).
bool ReadValue(const Codec& codec, void* value, const Json& j, JsonContext& ctx, const std::string& place,
               const FieldLimit* limit = nullptr);
Json WriteValue(const Codec& codec, const void* value, JsonContext& ctx);

/// Reads a JSON file of at most `maxBytes`; on failure reports why through `ctx` and returns null.
std::optional<Json> ReadJsonFile(const std::string& path, JsonContext& ctx, size_t maxBytes = 16u << 20);

/// The shortest decimal text that reads back to exactly `f`.
std::string FloatToText(float f);

}  // namespace engine
