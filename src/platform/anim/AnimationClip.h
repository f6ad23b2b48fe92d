// AnimationClip: per-bone keyframes addressed by bone path, a length, a loop
// flag and animation events (time, method name, optional argument).
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/core/Math.h"
#include "platform/core/Type.h"

namespace engine {

struct RotationKey {
  float time = 0;
  Quaternion value{1, 0, 0, 0};
};

struct PositionKey {
  float time = 0;
  Vector3 value{0, 0, 0};
};

/// Keys of one bone, sorted by time. Either list may be empty.
struct BoneCurve {
  std::string path;  ///< bone path below the animator's object ("Hips/Spine/Head")
  std::vector<RotationKey> rotation;
  std::vector<PositionKey> position;

  Quaternion SampleRotation(float time) const;
  Vector3 SamplePosition(float time) const;
};

/// From `a` towards `b` by `t` along the shorter way: a normalised lerp where the
/// two are close (keys, layer blends), a slerp where they are far apart.
Quaternion BlendRotation(const Quaternion& a, const Quaternion& b, float t);

/// A method called by name on the animator's object when playback crosses `time`.
struct AnimationEvent {
  float time = 0;  ///< seconds from the start of the clip
  std::string functionName;
  MethodArg arg;  ///< none, int, float or Vector3
};

class AnimationClip : public DataAsset {
 public:
  float length = 0;  ///< seconds
  bool loop = false;
  std::vector<BoneCurve> curves;
  std::vector<AnimationEvent> events;  ///< kept sorted by time

  /// Adds an event and keeps the list sorted (events at the same time keep their order).
  void AddEvent(float time, std::string functionName, MethodArg arg = {});
  /// Adds (or returns) the curve of a bone path.
  BoneCurve& Curve(const std::string& path);

  /// Builds a clip from its JSON form; problems are logged with `source` and skipped.
  /// Null only when the document is not a JSON object.
  static std::unique_ptr<AnimationClip> FromJson(const nlohmann::json& doc, const std::string& source);
  /// Reads and parses a clip file; null (with a log line) when it cannot be read or parsed.
  static std::unique_ptr<AnimationClip> FromFile(const std::string& path);
};

/// Reader for the asset database: problems go to `problems` as "place: what" instead of the log.
std::unique_ptr<DataAsset> ReadAnimationClip(const nlohmann::json& doc, const std::string& id,
                                             std::vector<std::string>& problems);

namespace detail {
/// Where load problems go: the log, or a reader's list while one runs on this thread.
void ReportAssetProblem(const std::string& source, const std::string& where, const std::string& what);
/// Reads and parses an animation file; a discarded document (with a log line) when it cannot.
nlohmann::json ReadAnimationFile(const std::string& path);
struct ProblemListScope {
  explicit ProblemListScope(std::vector<std::string>& list);
  ~ProblemListScope();
  std::vector<std::string>* previous;
};
}  // namespace detail

}  // namespace engine
