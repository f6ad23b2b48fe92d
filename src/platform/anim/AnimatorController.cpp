/*
 * Builds the layered state graph that animators play, from code through the Add methods or from
 * JSON, and prepares it for playback. The Add methods and the JSON readers store parameters,
 * states and transitions by name. Validate then turns the names into indices and drops what cannot
 * work, and BindClips looks up missing clips and builds the shared bone table; Finalize runs the
 * two in that order. Each of these steps is done once per controller, so names or motions added
 * afterwards are not resolved. Bad data is reported through Warn and loading goes on where it can,
 * so one faulty entry does not cost the whole controller.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace engine {

namespace {

void Warn(const std::string& source, const std::string& where, const std::string& what) {
  detail::ReportAssetProblem(source.empty() ? std::string("AnimatorController") : source, where, what);
}

// If and IfNot fit bool and trigger parameters; the four comparing modes fit floats only. Greater
// on a bool gives false == true, so it does not fit, while Less on a float gives false == false,
// so it does.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
  bool boolMode = mode == AnimatorConditionMode::If || mode == AnimatorConditionMode::IfNot;
  return boolMode == (type != AnimatorParameterType::Float);
}

}  // namespace

// One number fills both defaults, so the caller need not care about the type: 0.5 gives a float
// default of 0.5 and a bool default of true, and 0 gives 0 and false.
AnimatorController& AnimatorController::AddParameter(std::string name, AnimatorParameterType type, float defaultValue) {
  AnimatorParameter p;
  p.name = std::move(name);
  p.type = type;
  p.defaultFloat = defaultValue;
  p.defaultBool = defaultValue != 0;
  parameters.push_back(std::move(p));
  return *this;
}

// The returned reference points into the layers vector and may dangle as soon as another layer is
// added, so finish with it first or index again.
AnimatorLayer& AnimatorController::AddLayer(std::string name, float weight) {
  layers.push_back(AnimatorLayer{});
  layers.back().name = std::move(name);
  layers.back().defaultWeight = weight;
  return layers.back();
}

// The returned reference lives in the layer's states vector; adding another state to that layer,
// or another layer, may invalidate it. A null clip gives a state without motions.
AnimatorState& AnimatorController::AddState(int layer, std::string name, const AnimationClip* clip, float speed) {
  // Creates the layers up to the requested one. On an empty controller, layer 2 adds "Base Layer",
  // "Layer 1" and "Layer 2", and the loop ends at size 3.
  while (int(layers.size()) <= layer)
    AddLayer(layers.empty() ? "Base Layer" : "Layer " + std::to_string(layers.size()));
  AnimatorState s;
  s.name = std::move(name);
  s.speed = speed;
  if (clip) s.motions.push_back(AnimatorMotion{clip, 0, {}, {}, {}});
  layers[size_t(layer)].states.push_back(std::move(s));
  return layers[size_t(layer)].states.back();
}

// The clips may come in any threshold order, since Validate sorts them, and entries with a null
// clip are dropped there too.
AnimatorState& AnimatorController::AddBlendState(int layer, std::string name, std::string parameter,
                                                 std::vector<std::pair<const AnimationClip*, float>> clips) {
  AnimatorState& s = AddState(layer, std::move(name));
  s.blendParameter = std::move(parameter);
  for (auto& [clip, threshold] : clips) s.motions.push_back(AnimatorMotion{clip, threshold, {}, {}, {}});
  return s;
}

AnimatorState* AnimatorController::FindState(int layer, std::string_view name) {
  if (layer < 0 || layer >= int(layers.size())) return nullptr;
  for (AnimatorState& s : layers[size_t(layer)].states)
    if (s.name == name) return &s;
  return nullptr;
}

// Returns the first match, or -1. Validate relies on this "first wins" rule to spot duplicates: an
// entry whose own name leads to another index is a later copy.
int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return int(i);
  return -1;
}

// Gives -1 for a bad layer as well as for an unknown name, so callers need one test for both. The
// index stays right while states are only appended.
int AnimatorController::FindStateIndex(int layer, std::string_view name) const {
  if (layer < 0 || layer >= int(layers.size())) return -1;
  const auto& states = layers[size_t(layer)].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return int(i);
  return -1;
}

// Validate must come first, because it removes the motions that have neither clip nor id and sorts
// the blend motions before the per-motion tables are built. An empty source name falls back to the
// controller's own name in the warnings.
void AnimatorController::Finalize(const std::string& sourceName) {
  if (finalized_) return;
  Validate(sourceName);
  BindClips(sourceName.empty() ? name : sourceName);
  finalized_ = true;
}

void AnimatorController::Validate(const std::string& sourceName) {
  // Has a flag of its own, apart from finalized_, because FromJson validates at load time while
  // clips may still be missing. The later Finalize then skips this part and does not report the
  // same problems twice.
  if (validated_) return;
  validated_ = true;
  const std::string& source = sourceName.empty() ? name : sourceName;

  for (size_t i = 0; i < parameters.size(); ++i)
    if (FindParameter(parameters[i].name) != int(i))
      Warn(source, "parameters", "\"" + parameters[i].name + "\" is declared twice; the first one is used");

  // Rebuilds the list with the transitions that can work. The ones kept have a destination index
  // and condition parameter indices that are not negative, so these can be used as vector indices
  // without another test.
  auto resolveTransitions = [&](int li, std::vector<AnimatorTransition>& list, const std::string& from) {
    std::vector<AnimatorTransition> kept;
    for (AnimatorTransition& t : list) {
      std::string where =
          "layer \"" + layers[size_t(li)].name + "\", transition " + from + " -> \"" + t.destination + "\"";
      // The search stays within layer li, so a transition cannot lead to a state of another layer,
      // even if the name exists there.
      t.destinationIndex = FindStateIndex(li, t.destination);
      if (t.destinationIndex < 0) {
        Warn(source, where, "no such state in this layer; transition dropped");
        continue;
      }
      bool ok = true;
      // The loop goes on after a bad condition so that each one gets its own warning. A single bad
      // condition drops the whole transition; removing just the condition would let the transition
      // fire more easily than the data asks.
      for (AnimatorCondition& c : t.conditions) {
        c.parameterIndex = FindParameter(c.parameter);
        if (c.parameterIndex < 0) {
          Warn(source, where, "condition on unknown parameter \"" + c.parameter + "\"; transition dropped");
          ok = false;
        } else if (!ModeFits(c.mode, parameters[size_t(c.parameterIndex)].type)) {
          Warn(source, where,
               "condition mode does not fit the type of parameter \"" + c.parameter + "\"; transition dropped");
          ok = false;
        }
      }
      // With nothing to wait for, such a transition would be ready at once, so it is refused.
      if (ok && !t.hasExitTime && t.conditions.empty()) {
        Warn(source, where, "has neither an exit time nor a condition; transition dropped");
        ok = false;
      }
      if (t.duration < 0) t.duration = 0;
      if (ok) kept.push_back(std::move(t));
    }
    list = std::move(kept);
  };

  int hooks = 0;
  for (size_t li = 0; li < layers.size(); ++li) {
    AnimatorLayer& layer = layers[li];
    for (size_t si = 0; si < layer.states.size(); ++si) {
      AnimatorState& s = layer.states[si];
      if (FindStateIndex(int(li), s.name) != int(si))
        Warn(source, "layer \"" + layer.name + "\"", "state \"" + s.name + "\" is declared twice; the first is used");
      // Motions without a clip or a pending id are dropped; pending ones wait for BindClips.
      std::erase_if(s.motions, [](const AnimatorMotion& m) { return m.clip == nullptr && m.clipId.empty(); });
      if (s.speed < 0) {
        Warn(source, "state \"" + s.name + "\"", "negative speed is not supported; 0 used");
        s.speed = 0;
      }
      if (s.isBlend()) {
        s.blendParameterIndex = FindParameter(s.blendParameter);
        // The index test has to stand first: it keeps -1 from being used as an index into
        // parameters.
        if (s.blendParameterIndex < 0 ||
            parameters[size_t(s.blendParameterIndex)].type != AnimatorParameterType::Float) {
          Warn(source, "state \"" + s.name + "\"",
               "blend parameter \"" + s.blendParameter + "\" is not a float parameter; the first clip plays alone");
          s.blendParameter.clear();
          s.blendParameterIndex = -1;
          // Keeps the first motion in declared order, not the one with the lowest threshold,
          // because sorting happens in the other branch only.
          if (s.motions.size() > 1) s.motions.resize(1);
        } else {
          // Orders the motions by rising threshold, so 1, 0, 0.5 becomes 0, 0.5, 1. Motions with
          // equal thresholds keep their declared order. Motions still waiting for a clip are
          // sorted too, and BindClips only erases, so the order holds afterwards.
          std::stable_sort(s.motions.begin(), s.motions.end(),
                           [](const AnimatorMotion& a, const AnimatorMotion& b) { return a.threshold < b.threshold; });
        }
      }
      // Hooks are numbered through the whole controller, and a state stores the number of its
      // first one. States with 2, 0 and 3 hooks get 0, 2 and 2, and hookCount_ ends at 5. Null
      // hooks must go before the count, or the numbers of later states would shift.
      s.hookIndex = hooks;
      std::erase_if(s.behaviours, [](const auto& b) { return b == nullptr; });
      hooks += int(s.behaviours.size());
    }
    for (AnimatorState& s : layer.states) resolveTransitions(int(li), s.transitions, "\"" + s.name + "\"");
    resolveTransitions(int(li), layer.anyStateTransitions, "any state");

    // -1 marks a layer without states; otherwise the first state is the default unless
    // defaultState names an existing one.
    layer.defaultStateIndex = layer.states.empty() ? -1 : 0;
    if (!layer.defaultState.empty()) {
      int d = FindStateIndex(int(li), layer.defaultState);
      if (d < 0)
        Warn(source, "layer \"" + layer.name + "\"",
             "default state \"" + layer.defaultState + "\" does not exist; the first state is used");
      else
        layer.defaultStateIndex = d;
    }
  }
  hookCount_ = hooks;
}

void AnimatorController::BindClips(const std::string& source) {
  for (AnimatorLayer& layer : layers)
    for (AnimatorState& s : layer.states) {
      for (AnimatorMotion& m : s.motions)
        if (!m.clip && !m.clipId.empty()) {
          // Second chance for clips that were not loaded when the data was read. Motions that
          // already have a clip are left alone.
          m.clip = clipResolver ? clipResolver(m.clipId) : nullptr;
          if (!m.clip)
            Warn(source, "state \"" + s.name + "\"", "clip \"" + m.clipId + "\" not found; the state plays without it");
        }
      // The loops below dereference m.clip without a test, so motions still lacking one must be
      // gone by now. A state may end up with no motions at all.
      std::erase_if(s.motions, [](const AnimatorMotion& m) { return m.clip == nullptr; });
    }

  // One bone table for the whole controller, so an animator binds each path once.
  auto boneIndex = [&](const std::string& path) {
    // The position in bonePaths_ is the bone's index everywhere else, so paths are appended and
    // not reordered. boneHasPosition_ grows in step and is set below once some curve moves that
    // bone.
    for (size_t i = 0; i < bonePaths_.size(); ++i)
      if (bonePaths_[i] == path) return int(i);
    bonePaths_.push_back(path);
    boneHasPosition_.push_back(0);
    return int(bonePaths_.size()) - 1;
  };
  for (AnimatorLayer& layer : layers)
    for (AnimatorState& s : layer.states)
      for (AnimatorMotion& m : s.motions) {
        // curveBones runs parallel to the clip's curves: entry c is the bone index of curve c. The
        // masking and comparison below depend on that.
        m.curveBones.clear();
        for (const BoneCurve& c : m.clip->curves) {
          int b = boneIndex(c.path);
          if (!c.position.empty()) boneHasPosition_[size_t(b)] = 1;
          m.curveBones.push_back(b);
        }
      }
  // Needs its own pass after the bone table is complete, since the mask flags are sized by the
  // number of bones. An empty mask lets every bone through.
  for (AnimatorLayer& layer : layers) {
    layer.boneInMask.assign(bonePaths_.size(), layer.mask.empty() ? 1 : 0);
    for (const std::string& m : layer.mask)
      for (size_t b = 0; b < bonePaths_.size(); ++b) {
        const std::string& p = bonePaths_[b];
        // A mask entry covers the bone itself and everything below it. "Hips" matches
        // "Hips/Spine", where the character at index 4 is '/', but not "Hips2", where it is '2'.
        if (p == m || (p.size() > m.size() && p.compare(0, m.size(), m) == 0 && p[m.size()] == '/'))
          layer.boneInMask[b] = 1;
      }
  }
  for (size_t li = 0; li < layers.size(); ++li)
    for (AnimatorState& s : layers[li].states) {
      // Stays true only if the motions list the same bones in the same order and each curve has
      // rotation and position keys where the first motion's curve has them. One motion alone
      // qualifies; a state without motions does not.
      s.motionsShareBones = !s.motions.empty();
      const AnimationClip* first = s.motions.empty() ? nullptr : s.motions.front().clip;
      for (AnimatorMotion& m : s.motions) {
        m.maskedCurves.clear();
        for (size_t c = 0; c < m.curveBones.size(); ++c)
          if (li == 0 || layers[li].boneInMask[size_t(m.curveBones[c])]) m.maskedCurves.push_back(int(c));
        bool same = m.curveBones == s.motions.front().curveBones;
        // Starting from same is what keeps first->curves[c] in range: equal curveBones lists mean
        // equally many curves in both clips.
        for (size_t c = 0; same && c < m.clip->curves.size(); ++c)
          same = m.clip->curves[c].rotation.empty() == first->curves[c].rotation.empty() &&
                 m.clip->curves[c].position.empty() == first->curves[c].position.empty();
        s.motionsShareBones = s.motionsShareBones && same;
      }
    }
}

// --- JSON ---

namespace {

// Names must match exactly, including case. On failure mode keeps its old value.
bool ReadConditionMode(const std::string& s, AnimatorConditionMode& mode) {
  static const std::pair<const char*, AnimatorConditionMode> kModes[] = {
      {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
      {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
      {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
  for (auto& [n, m] : kModes)
    if (s == n) return mode = m, true;
  return false;
}

// Returns false when the transition must not be used: no destination, or a condition that cannot
// be read. Other bad fields are reported and the transition keeps its value for them.
bool ReadTransition(const nlohmann::json& j, AnimatorTransition& t, const std::string& source,
                    const std::string& where) {
  if (!j.is_object() || !j.contains("to") || !j["to"].is_string()) {
    Warn(source, where, "expected an object with a destination state in \"to\"; transition skipped");
    return false;
  }
  t.destination = j["to"].get<std::string>();
  for (auto f = j.begin(); f != j.end(); ++f) {
    const std::string& k = f.key();
    const nlohmann::json& v = f.value();
    if (k == "to") continue;
    if (k == "exitTime") {
      if (!v.is_number()) {
        Warn(source, where + ".exitTime", "expected a number (state lengths)");
        continue;
      }
      t.exitTime = v.get<float>();
      // Giving an exit time switches it on unless the object also has a hasExitTime key. Asking
      // the object, not the fields read so far, makes the result independent of key order:
      // {"exitTime": 0.9} turns it on, and adding "hasExitTime": false leaves it off.
      if (!j.contains("hasExitTime")) t.hasExitTime = true;
    } else if (k == "hasExitTime" && v.is_boolean()) {
      t.hasExitTime = v.get<bool>();
    } else if (k == "duration" && v.is_number()) {
      t.duration = v.get<float>();
    } else if (k == "offset" && v.is_number()) {
      t.offset = v.get<float>();
    } else if (k == "canTransitionToSelf" && v.is_boolean()) {
      t.canTransitionToSelf = v.get<bool>();
    } else if (k == "conditions" && v.is_array()) {
      for (size_t i = 0; i < v.size(); ++i) {
        const nlohmann::json& c = v[i];
        std::string cw = where + ".conditions[" + std::to_string(i) + "]";
        AnimatorCondition cond;
        if (!c.is_object() || !c.contains("parameter") || !c["parameter"].is_string() || !c.contains("mode") ||
            !c["mode"].is_string() || !ReadConditionMode(c["mode"].get<std::string>(), cond.mode)) {
          Warn(source, cw,
               "expected {\"parameter\": name, \"mode\": If|IfNot|Greater|Less|Equals|NotEqual, \"threshold\": "
               "number}; transition skipped");
          return false;
        }
        cond.parameter = c["parameter"].get<std::string>();
        // The threshold may be left out, and the condition then keeps its built-in value. If it is
        // present but not a number, the whole transition is skipped.
        if (c.contains("threshold")) {
          if (!c["threshold"].is_number()) {
            Warn(source, cw + ".threshold", "expected a number; transition skipped");
            return false;
          }
          cond.threshold = c["threshold"].get<float>();
        }
        t.conditions.push_back(std::move(cond));
      }
    } else {
      Warn(source, where + "." + k, "unknown field or wrong type; ignored");
    }
  }
  return true;
}

void ReadTransitions(const nlohmann::json& list, std::vector<AnimatorTransition>& out, const std::string& source,
                     const std::string& where) {
  if (!list.is_array()) {
    Warn(source, where, "expected a list of transitions");
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    AnimatorTransition t;
    if (ReadTransition(list[i], t, source, where + "[" + std::to_string(i) + "]")) out.push_back(std::move(t));
  }
}

// A clip not loaded yet keeps its id and is looked up again when the controller is first used.
bool ReadMotion(const nlohmann::json& v, float threshold, AnimatorState& s,
                const AnimatorController::ClipResolver& clips, const std::string& source, const std::string& where) {
  // An empty id is refused here because there would be nothing to look up later.
  if (!v.is_string() || v.get<std::string>().empty()) {
    Warn(source, where, "expected a clip id");
    return false;
  }
  AnimatorMotion m;
  m.clipId = v.get<std::string>();
  m.clip = clips ? clips(m.clipId) : nullptr;
  m.threshold = threshold;
  s.motions.push_back(std::move(m));
  return true;
}

void ReadBehaviours(const nlohmann::json& list, AnimatorState& s, const std::string& source, const std::string& where) {
  if (!list.is_array()) {
    Warn(source, where, "expected a list of state hooks");
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& b = list[i];
    std::string bw = where + "[" + std::to_string(i) + "]";
    if (!b.is_object() || !b.contains("type") || !b["type"].is_string()) {
      Warn(source, bw, "expected {\"type\": hook type}; skipped");
      continue;
    }
    std::string typeName = b["type"].get<std::string>();
    const TypeInfo* type = FindType(typeName);
    // The IsA test is what makes the static_cast below valid, and a type without a create function
    // cannot be built from data.
    if (!type || !type->IsA(TypeOf<StateMachineBehaviour>()) || !type->create) {
      Warn(source, bw, "\"" + typeName + "\" is not a registered state hook type; skipped");
      continue;
    }
    std::unique_ptr<Object> obj = type->create();
    // release() hands the new object over to the shared pointer, which owns it from then on, so it
    // is not deleted twice.
    std::shared_ptr<const StateMachineBehaviour> hook(static_cast<StateMachineBehaviour*>(obj.release()));
    for (auto f = b.begin(); f != b.end(); ++f)
      if (f.key() != "type") Warn(source, bw + "." + f.key(), "state hook fields are not read from data; ignored");
    s.behaviours.push_back(std::move(hook));
  }
}

void ReadState(const nlohmann::json& j, AnimatorController& ctrl, int li, const AnimatorController::ClipResolver& clips,
               const std::string& source, const std::string& where) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
    Warn(source, where, "expected an object with a state \"name\"; state skipped");
    return;
  }
  // The reference stays good for the whole function because nothing below adds a state or a layer.
  // Fields that fail to read leave the state in place, so transitions to it still resolve.
  AnimatorState& s = ctrl.AddState(li, j["name"].get<std::string>());
  std::string sw = where + " \"" + s.name + "\"";
  for (auto f = j.begin(); f != j.end(); ++f) {
    const std::string& k = f.key();
    const nlohmann::json& v = f.value();
    if (k == "name") continue;
    if (k == "clip") {
      // A single clip goes into the same motions list as blend clips, with threshold 0. A state
      // that has both keys therefore holds the clip as one more motion at 0.
      ReadMotion(v, 0, s, clips, source, sw + ".clip");
    } else if (k == "speed" && v.is_number()) {
      s.speed = v.get<float>();
    } else if (k == "blend") {
      if (!v.is_object() || !v.contains("parameter") || !v["parameter"].is_string() || !v.contains("motions") ||
          !v["motions"].is_array()) {
        Warn(source, sw + ".blend", "expected {\"parameter\": float parameter, \"motions\": [{clip, threshold}]}");
        continue;
      }
      s.blendParameter = v["parameter"].get<std::string>();
      const nlohmann::json& motions = v["motions"];
      for (size_t i = 0; i < motions.size(); ++i) {
        const nlohmann::json& m = motions[i];
        std::string mw = sw + ".blend.motions[" + std::to_string(i) + "]";
        if (!m.is_object() || !m.contains("clip") || !m.contains("threshold") || !m["threshold"].is_number()) {
          Warn(source, mw, "expected {\"clip\": id, \"threshold\": number}; skipped");
          continue;
        }
        ReadMotion(m["clip"], m["threshold"].get<float>(), s, clips, source, mw + ".clip");
      }
    } else if (k == "transitions") {
      ReadTransitions(v, s.transitions, source, sw + ".transitions");
    } else if (k == "behaviours") {
      ReadBehaviours(v, s, source, sw + ".behaviours");
    } else {
      Warn(source, sw + "." + k, "unknown field or wrong type; ignored");
    }
  }
}

}  // namespace

// Returns null only when the root is not an object; other problems are reported and the rest is
// loaded. A wrong "type" value is likewise just a warning.
std::unique_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& doc, const std::string& source,
                                                                 const ClipResolver& clips) {
  if (!doc.is_object()) {
    Warn(source, "root", "expected a JSON object describing an AnimatorController");
    return nullptr;
  }
  auto ctrl = CreateAsset<AnimatorController>(source);
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& value = it.value();
    if (key == "type") {
      if (!value.is_string() || value.get<std::string>() != "AnimatorController")
        Warn(source, "type", "expected \"AnimatorController\"");
    } else if (key == "parameters" && value.is_array()) {
      for (size_t i = 0; i < value.size(); ++i) {
        const nlohmann::json& p = value[i];
        std::string where = "parameters[" + std::to_string(i) + "]";
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("type") ||
            !p["type"].is_string()) {
          Warn(source, where, "expected {\"name\": ..., \"type\": float|bool|trigger}; skipped");
          continue;
        }
        std::string type = p["type"].get<std::string>();
        AnimatorParameterType t;
        if (type == "float")
          t = AnimatorParameterType::Float;
        else if (type == "bool")
          t = AnimatorParameterType::Bool;
        else if (type == "trigger")
          t = AnimatorParameterType::Trigger;
        else {
          Warn(source, where + ".type", "\"" + type + "\" is not float, bool or trigger; skipped");
          continue;
        }
        float def = 0;
        if (p.contains("default")) {
          // True and false become 1 and 0, which AddParameter turns back into a bool, so a bool
          // parameter may be given either way.
          if (p["default"].is_number())
            def = p["default"].get<float>();
          else if (p["default"].is_boolean())
            def = p["default"].get<bool>() ? 1.f : 0.f;
          else
            Warn(source, where + ".default", "expected a number or true/false; 0 used");
        }
        ctrl->AddParameter(p["name"].get<std::string>(), t, def);
      }
    } else if (key == "layers" && value.is_array()) {
      for (size_t li = 0; li < value.size(); ++li) {
        const nlohmann::json& l = value[li];
        std::string where = "layers[" + std::to_string(li) + "]";
        if (!l.is_object()) {
          Warn(source, where, "expected a layer object; an empty layer is used so later layer numbers stay");
          // Keeping the slot means ctrl->layers[li] and the JSON index li stay the same number,
          // which the code below uses to reach the layer.
          ctrl->AddLayer("Layer " + std::to_string(li));
          continue;
        }
        ctrl->AddLayer(l.value("name", "Layer " + std::to_string(li)));
        for (auto f = l.begin(); f != l.end(); ++f) {
          const std::string& k = f.key();
          const nlohmann::json& v = f.value();
          if (k == "name") continue;
          if (k == "weight" && v.is_number()) {
            ctrl->layers[li].defaultWeight = math::Clamp01(v.get<float>());
          } else if (k == "mask" && v.is_array()) {
            for (const auto& m : v)
              if (m.is_string())
                ctrl->layers[li].mask.push_back(m.get<std::string>());
              else
                Warn(source, where + ".mask", "expected bone paths; entry skipped");
          } else if (k == "defaultState" && v.is_string()) {
            ctrl->layers[li].defaultState = v.get<std::string>();
          } else if (k == "states" && v.is_array()) {
            for (size_t si = 0; si < v.size(); ++si)
              ReadState(v[si], *ctrl, int(li), clips, source, where + ".states[" + std::to_string(si) + "]");
          } else if (k == "anyState") {
            ReadTransitions(v, ctrl->layers[li].anyStateTransitions, source, where + ".anyState");
          } else {
            Warn(source, where + "." + k, "unknown field or wrong type; ignored");
          }
        }
      }
    } else {
      Warn(source, key, "unknown field or wrong type; ignored");
    }
  }
  // The controller keeps its own copy, because BindClips may call it long after this function has
  // returned. Whatever the resolver refers to must still exist then.
  ctrl->clipResolver = clips;
  ctrl->Validate(source);
  // Finalize would erase motions whose clip is not found and could not be repeated, so with even
  // one clip missing it is left for later, when the clips may have been loaded.
  bool pending = false;
  for (const AnimatorLayer& layer : ctrl->layers)
    for (const AnimatorState& s : layer.states)
      for (const AnimatorMotion& m : s.motions) pending = pending || !m.clip;
  if (!pending) ctrl->Finalize(source);
  return ctrl;
}

std::unique_ptr<DataAsset> ReadAnimatorController(const nlohmann::json& doc, const std::string& id,
                                                  std::vector<std::string>& problems,
                                                  AnimatorController::ClipResolver clips) {
  detail::ProblemListScope scope(problems);
  return AnimatorController::FromJson(doc, id, clips);
}

// An unreadable document arrives as a discarded value and gives null. The path doubles as the
// source name in the warnings.
std::unique_ptr<AnimatorController> AnimatorController::FromFile(const std::string& path, const ClipResolver& clips) {
  nlohmann::json doc = detail::ReadAnimationFile(path);
  if (doc.is_discarded()) return nullptr;
  return FromJson(doc, path, clips);
}

}  // namespace engine
