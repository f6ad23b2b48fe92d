// Reading synthesiser patches from sound assets (JSON). Bad values are reported
// and keep their defaults, so a typo costs one setting, never the whole sound.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/audio/Synth.h"

namespace engine::synth {

/// What was wrong with an asset, one line per problem ("layers[1].wave: ...").
using Problems = std::vector<std::string>;

/// Fills `patch` from `json`; `path` prefixes the problems' field paths. `extraKeys`
/// are keys the caller reads itself (not reported as unknown).
void PatchFromJson(const nlohmann::json& json, Patch& patch, Problems& problems, const std::string& path = "",
                   const std::vector<std::string>& extraKeys = {});

/// Reads a number at json[key] into `value` when present; reports a wrong type.
bool ReadFloat(const nlohmann::json& json, const char* key, float& value, Problems& problems, const std::string& path);
bool ReadBool(const nlohmann::json& json, const char* key, bool& value, Problems& problems, const std::string& path);
/// Reports keys of `json` that are not in `known`.
void ReportUnknownKeys(const nlohmann::json& json, const std::vector<std::string>& known, Problems& problems,
                       const std::string& path);

}  // namespace engine::synth
