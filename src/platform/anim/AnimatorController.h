// AnimatorController: parameters, layers of named states with transitions,
// any-state transitions and a default state per layer. Built in code or from
// JSON; Finalize() resolves names to indices before any animator uses it.
// Clips named by id that are not loaded yet are looked up again at Finalize,
// so controllers may load before their clips.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/DataAsset.h"

namespace engine {

enum class AnimatorParameterType { Float, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
  int parameterIndex = -1;  ///< set by Finalize
};

struct AnimatorTransition {
  std::string destination;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  /// In state lengths. Below 1 on a looping state it is reached once per loop.
  float exitTime = 1;
  float duration = 0;  ///< blend seconds; 0 switches at once
  float offset = 0;    ///< normalized start time of the destination
  /// Any-state transitions only: whether they may restart the state already playing.
  bool canTransitionToSelf = false;
  int destinationIndex = -1;  ///< set by Finalize
};

/// One clip of a state; a blended state holds several, each at a threshold of its parameter.
struct AnimatorMotion {
  const AnimationClip* clip = nullptr;
  float threshold = 0;
  std::vector<int> curveBones;  ///< per curve of the clip: index into the controller's bones (Finalize)
  /// The curves whose bones the motion's layer drives, in curve order (Finalize); all of them on layer 0.
  std::vector<int> maskedCurves;
  std::string clipId;  ///< asset id when read from data; resolved at Finalize if the clip was not loaded yet
};

struct AnimatorState {
  std::string name;
  std::vector<AnimatorMotion> motions;  ///< none (an empty state), one clip, or a 1D blend
  std::string blendParameter;           ///< float parameter of a 1D blend; empty for a single clip
  float speed = 1;
  std::vector<AnimatorTransition> transitions;
  std::vector<std::shared_ptr<const StateMachineBehaviour>> behaviours;  ///< prototypes, copied per animator
  int blendParameterIndex = -1;                                          ///< set by Finalize
  int hookIndex = 0;  ///< first of this state's hooks in the animator's flat list (Finalize)
  /// Every motion animates the same bones with the same channels in the same curve order (Finalize),
  /// so a blend of two can be sampled bone by bone straight into the pose.
  bool motionsShareBones = false;

  bool isBlend() const { return !blendParameter.empty(); }
  /// Adds a hook prototype of type T (registered or not) and returns it for setting fields.
  template <class T>
  T& AddBehaviour() {
    auto hook = std::make_shared<T>();
    hook->BindType(TypeOf<T>());
    behaviours.push_back(hook);
    return *hook;
  }
};

struct AnimatorLayer {
  std::string name;
  float defaultWeight = 1;  ///< layer 0 always counts as 1
  /// Bone paths this layer may drive (each with its descendants); empty: every bone.
  std::vector<std::string> mask;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyStateTransitions;
  std::string defaultState;               ///< empty: the first state
  int defaultStateIndex = -1;             ///< set by Finalize
  std::vector<unsigned char> boneInMask;  ///< per controller bone (Finalize)
};

class AnimatorController : public DataAsset {
 public:
  /// Finds a clip by asset id while loading from JSON.
  using ClipResolver = std::function<const AnimationClip*(const std::string& id)>;

  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  // --- building in code ---
  AnimatorController& AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0);
  AnimatorLayer& AddLayer(std::string name, float weight = 1);
  /// Adds a state with one clip (or none) to a layer.
  AnimatorState& AddState(int layer, std::string name, const AnimationClip* clip = nullptr, float speed = 1);
  /// Adds a state that blends clips by a float parameter (thresholds ascending).
  AnimatorState& AddBlendState(int layer, std::string name, std::string parameter,
                               std::vector<std::pair<const AnimationClip*, float>> clipsAtThresholds);
  AnimatorState* FindState(int layer, std::string_view name);

  /// Resolves names to indices, binds clip curves to bones and reports bad references with
  /// `source`; broken transitions and conditions are dropped. Runs once; animators call it.
  void Finalize(const std::string& source = "");
  /// The name checks of Finalize alone (no clips needed); runs once.
  void Validate(const std::string& source = "");
  bool finalized() const { return finalized_; }

  // --- after Finalize ---
  int FindParameter(std::string_view name) const;
  int FindStateIndex(int layer, std::string_view name) const;
  /// Every bone path any clip animates; animators bind these below their object.
  const std::vector<std::string>& bonePaths() const { return bonePaths_; }
  const std::vector<unsigned char>& boneHasPosition() const { return boneHasPosition_; }
  int hookCount() const { return hookCount_; }

  /// Builds a controller from JSON. Clips are named by id and found with `clips`.
  /// Problems are logged with `source` and skipped; null only when the document is not an object.
  static std::unique_ptr<AnimatorController> FromJson(const nlohmann::json& doc, const std::string& source,
                                                      const ClipResolver& clips);
  static std::unique_ptr<AnimatorController> FromFile(const std::string& path, const ClipResolver& clips);

  /// Finds clips still missing at Finalize (kept from FromJson).
  ClipResolver clipResolver;

 private:
  void BindClips(const std::string& source);
  bool validated_ = false;
  std::vector<std::string> bonePaths_;
  std::vector<unsigned char> boneHasPosition_;
  int hookCount_ = 0;
  bool finalized_ = false;
};

/// Reader for the asset database: problems go to `problems` as "place: what" instead of the log.
/// `clips` finds clips by asset id, now or at first use.
std::unique_ptr<DataAsset> ReadAnimatorController(const nlohmann::json& doc, const std::string& id,
                                                  std::vector<std::string>& problems,
                                                  AnimatorController::ClipResolver clips);

}  // namespace engine
