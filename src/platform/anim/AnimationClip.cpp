/*
 * Reads animation clips from JSON and samples their bone curves at a given time. FromFile parses
 * the text and hands the document to FromJson, which fills curves and events, reports bad entries
 * and carries on with the rest. Sampling relies on the order set up there: keys are sorted by time
 * as they are read, and events are inserted in time order. Problems go to the log, or to a
 * caller's list while a ProblemListScope is alive on the same thread.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/reflect/JsonText.h"

namespace engine {

namespace {

// With keys at 0, 0.5 and 1, a time of 0.5 gives index 1. The samplers call this only for times
// strictly between the first and last key, so the key at index + 1 exists.
template <class Key>
size_t KeyBefore(const std::vector<Key>& keys, float time) {
  // Index of the last key at or before `time` (keys are few; binary search keeps long clips cheap too).
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  // A time before the first key gives index 0 instead of wrapping below zero.
  return it == keys.begin() ? 0 : size_t(it - keys.begin()) - 1;
}

void Warn(const std::string& source, const std::string& where, const std::string& what) {
  detail::ReportAssetProblem(source, where, what);
}

// Null means problems are logged. Being per thread, a list collects only what its own thread
// reads.
thread_local std::vector<std::string>* problemList = nullptr;

}  // namespace

namespace detail {

// The collected text leaves out the source, which the log line includes.
void ReportAssetProblem(const std::string& source, const std::string& where, const std::string& what) {
  if (problemList)
    problemList->push_back(where + ": " + what);
  else
    LogWarning(source + ": " + where + ": " + what);
}

// Scopes may nest: each remembers the list before it and its destructor puts that back. The list
// must outlive the scope.
ProblemListScope::ProblemListScope(std::vector<std::string>& list) : previous(problemList) { problemList = &list; }
ProblemListScope::~ProblemListScope() { problemList = previous; }

// Failure is returned as a discarded value, which differs from a file that holds a valid JSON
// null; callers test is_discarded().
nlohmann::json ReadAnimationFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    LogWarning(path + ": cannot be read");
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), error;
  std::optional<nlohmann::json> doc = ParseJsonText<nlohmann::json>(text, error);
  if (!doc) {
    LogWarning(path + ": not valid JSON: " + error);
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
  return std::move(*doc);
}

}  // namespace detail

// No keys give the identity rotation, and times outside the keys hold the first or last one. With
// keys at 1 and 3, a time of 1.5 blends a quarter of the way.
Quaternion BoneCurve::SampleRotation(float time) const {
  if (rotation.empty()) return Quaternion(1, 0, 0, 0);
  if (time <= rotation.front().time) return rotation.front().value;
  if (time >= rotation.back().time) return rotation.back().value;
  // Of several keys at the same time the last is chosen, so such keys make a sudden step.
  size_t i = KeyBefore(rotation, time);
  const RotationKey& a = rotation[i];
  const RotationKey& b = rotation[i + 1];
  float span = b.time - a.time;
  float t = span > 0 ? (time - a.time) / span : 1.f;
  return BlendRotation(a.value, b.value, t);
}

Quaternion BlendRotation(const Quaternion& a, const Quaternion& b, float t) {
  // Below about 40 degrees apart a normalised lerp strays from the true arc by
  // under a tenth of a degree, at a fraction of the cost (no sin or acos).
  constexpr float kNlerpCos = 0.94f;  // cos of half the angle between the two
  Quaternion to = b;
  float cos = glm::dot(a, to);
  // A quaternion and its negative are the same rotation. Flipping one when the dot product is
  // negative makes the blend take the shorter way round: -0.98 becomes 0.98 and the cheap path is
  // used.
  if (cos < 0) {
    to = -to;
    cos = -cos;
  }
  if (cos >= kNlerpCos) return glm::normalize(a + (to - a) * t);
  return glm::slerp(a, to, t);
}

// Clamps and picks keys as SampleRotation does, but blends in a straight line; no keys give the
// zero vector.
Vector3 BoneCurve::SamplePosition(float time) const {
  if (position.empty()) return Vector3(0);
  if (time <= position.front().time) return position.front().value;
  if (time >= position.back().time) return position.back().value;
  size_t i = KeyBefore(position, time);
  const PositionKey& a = position[i];
  const PositionKey& b = position[i + 1];
  float span = b.time - a.time;
  float t = span > 0 ? (time - a.time) / span : 1.f;
  return a.value + (b.value - a.value) * t;
}

void AnimationClip::AddEvent(float time, std::string functionName, MethodArg arg) {
  AnimationEvent ev{time, std::move(functionName), std::move(arg)};
  // Inserting after events of equal time keeps the list sorted and lets ties stay in the order
  // they were added.
  auto it =
      std::upper_bound(events.begin(), events.end(), time, [](float t, const AnimationEvent& e) { return t < e.time; });
  events.insert(it, std::move(ev));
}

// Finds the path's curve or appends an empty one. The reference holds only until another curve is
// added, since the vector may then move its elements.
BoneCurve& AnimationClip::Curve(const std::string& path) {
  for (BoneCurve& c : curves)
    if (c.path == path) return c;
  curves.push_back(BoneCurve{path, {}, {}});
  return curves.back();
}

namespace {

// Leaves out untouched when the value is not a number.
bool ReadNumber(const nlohmann::json& j, float& out) {
  if (!j.is_number()) return false;
  out = j.get<float>();
  return true;
}

// Rotation keys are [t, x, y, z] in Euler degrees or [t, x, y, z, w] as a quaternion.
bool ReadRotationKey(const nlohmann::json& j, RotationKey& key) {
  if (!j.is_array() || (j.size() != 4 && j.size() != 5)) return false;
  float v[5] = {};
  for (size_t i = 0; i < j.size(); ++i)
    if (!ReadNumber(j[i], v[i])) return false;
  key.time = v[0];
  if (j.size() == 4) {
    key.value = math::Euler(v[1], v[2], v[3]);
  } else {
    // The constructor takes w first, while the file puts it last, in v[4].
    Quaternion q(v[4], v[1], v[2], v[3]);
    // A quaternion of almost no length has no direction to normalise, so the key is refused.
    if (glm::length(q) < 1e-6f) return false;
    key.value = glm::normalize(q);
  }
  return true;
}

bool ReadPositionKey(const nlohmann::json& j, PositionKey& key) {
  if (!j.is_array() || j.size() != 4) return false;
  float v[4] = {};
  for (size_t i = 0; i < 4; ++i)
    if (!ReadNumber(j[i], v[i])) return false;
  key.time = v[0];
  key.value = Vector3(v[1], v[2], v[3]);
  return true;
}

// Appends the readable keys to the curve and reports the others by index, so one bad key does not
// cost the whole list.
template <class Key>
void ReadKeys(const nlohmann::json& list, std::vector<Key>& keys, bool (*read)(const nlohmann::json&, Key&),
              const std::string& source, const std::string& where, const char* expected) {
  if (!list.is_array()) {
    Warn(source, where, std::string("expected a list of keys ") + expected);
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    Key key;
    if (!read(list[i], key)) {
      Warn(source, where + "[" + std::to_string(i) + "]", std::string("expected ") + expected + "; key skipped");
      continue;
    }
    keys.push_back(key);
  }
  // The samplers' binary search needs ascending times, so the file may list keys in any order.
  // Sorting covers keys already in the curve too, and the stable sort keeps ties in reading order.
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// The JSON spelling decides the type the method receives: 2 is an int, 2.0 a float, three numbers
// a vector, and null no argument.
bool ReadEventArg(const nlohmann::json& j, MethodArg& arg) {
  if (j.is_null()) {
    arg = std::monostate{};
  } else if (j.is_number_integer()) {
    arg = j.get<int>();
  } else if (j.is_number_float()) {
    arg = j.get<float>();
  } else if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number()) {
    arg = Vector3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Returns null only when the root is not an object; any other problem is reported and the clip is
// still returned with what could be read.
std::unique_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& doc, const std::string& source) {
  if (!doc.is_object()) {
    Warn(source, "root", "expected a JSON object describing an AnimationClip");
    return nullptr;
  }
  auto clip = CreateAsset<AnimationClip>(source);
  float lastKey = 0;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& value = it.value();
    if (key == "type") {
      if (!value.is_string() || value.get<std::string>() != "AnimationClip")
        Warn(source, "type", "expected \"AnimationClip\"");
    } else if (key == "length") {
      if (!ReadNumber(value, clip->length) || clip->length < 0) {
        Warn(source, "length", "expected a number of seconds, 0 or more");
        clip->length = 0;
      }
    } else if (key == "loop") {
      if (value.is_boolean())
        clip->loop = value.get<bool>();
      else
        Warn(source, "loop", "expected true or false");
    } else if (key == "curves") {
      if (!value.is_array()) {
        Warn(source, "curves", "expected a list of bone curves");
        continue;
      }
      for (size_t i = 0; i < value.size(); ++i) {
        const nlohmann::json& c = value[i];
        std::string where = "curves[" + std::to_string(i) + "]";
        if (!c.is_object() || !c.contains("path") || !c["path"].is_string()) {
          Warn(source, where, "expected an object with a bone \"path\"; curve skipped");
          continue;
        }
        // Two entries with the same path feed one curve, and their keys are merged by time.
        BoneCurve& curve = clip->Curve(c["path"].get<std::string>());
        for (auto f = c.begin(); f != c.end(); ++f) {
          if (f.key() == "path") continue;
          if (f.key() == "rotation")
            ReadKeys<RotationKey>(f.value(), curve.rotation, &ReadRotationKey, source, where + ".rotation",
                                  "[time, x, y, z] (Euler degrees) or [time, x, y, z, w]");
          else if (f.key() == "position")
            ReadKeys<PositionKey>(f.value(), curve.position, &ReadPositionKey, source, where + ".position",
                                  "[time, x, y, z]");
          else
            Warn(source, where + "." + f.key(), "unknown field ignored");
        }
        // ReadKeys has sorted the keys, so the last one is the latest.
        if (!curve.rotation.empty()) lastKey = std::max(lastKey, curve.rotation.back().time);
        if (!curve.position.empty()) lastKey = std::max(lastKey, curve.position.back().time);
      }
    } else if (key == "events") {
      if (!value.is_array()) {
        Warn(source, "events", "expected a list of events");
        continue;
      }
      for (size_t i = 0; i < value.size(); ++i) {
        const nlohmann::json& e = value[i];
        std::string where = "events[" + std::to_string(i) + "]";
        float time = 0;
        if (!e.is_object() || !e.contains("function") || !e["function"].is_string() ||
            e["function"].get<std::string>().empty()) {
          Warn(source, where, "expected an object with a method name in \"function\"; event skipped");
          continue;
        }
        if (!e.contains("time") || !ReadNumber(e["time"], time) || time < 0) {
          Warn(source, where + ".time", "expected a number of seconds, 0 or more; event skipped");
          continue;
        }
        MethodArg arg;
        if (e.contains("arg") && !ReadEventArg(e["arg"], arg)) {
          Warn(source, where + ".arg", "expected an int, a float or [x, y, z]; event skipped");
          continue;
        }
        // Unknown fields are reported, but the event is kept.
        for (auto f = e.begin(); f != e.end(); ++f)
          if (f.key() != "time" && f.key() != "function" && f.key() != "arg")
            Warn(source, where + "." + f.key(), "unknown field ignored");
        clip->AddEvent(time, e["function"].get<std::string>(), std::move(arg));
      }
    } else {
      Warn(source, key, "unknown field ignored");
    }
  }
  // An absent length is taken from the latest key: curves ending at 0.8 and 1.2 give 1.2. Events
  // do not count, and a length that was present but unusable stays 0.
  if (!doc.contains("length")) clip->length = lastKey;
  // Checked after all fields are read, because the length is final only now. An event exactly at
  // the length is not reported.
  for (const AnimationEvent& e : clip->events)
    if (e.time > clip->length) {
      Warn(source, "events",
           "event \"" + e.functionName + "\" at " + std::to_string(e.time) +
               " s lies past the clip's length and never fires");
    }
  return clip;
}

std::unique_ptr<DataAsset> ReadAnimationClip(const nlohmann::json& doc, const std::string& id,
                                             std::vector<std::string>& problems) {
  // While this scope lives, every problem FromJson finds goes into the caller's list instead of
  // the log.
  detail::ProblemListScope scope(problems);
  return AnimationClip::FromJson(doc, id);
}

std::unique_ptr<AnimationClip> AnimationClip::FromFile(const std::string& path) {
  nlohmann::json doc = detail::ReadAnimationFile(path);
  if (doc.is_discarded()) return nullptr;
  return FromJson(doc, path);
}

}  // namespace engine
