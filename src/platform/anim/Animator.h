// Animator: plays an AnimatorController on the transform hierarchy below its
// object. Each frame's animation step (AnimationSystem, after routines and
// before LateUpdate) runs, per layer: pending state hooks, OnStateUpdate, the
// advance of the playing state(s) with their animation events, and the
// transitions; then it samples the pose onto the bones.
//
// Play switches at once: GetCurrentStateName reports the new state before the
// call returns; its OnStateEnter (and the old state's OnStateExit) run at the
// next animation step, before its first events.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {

class Transform;

class Animator : public Component {
 public:
  enum class UpdateMode { Normal, UnscaledTime };

  Animator() = default;
  /// Copies the settings and the controller, never the playback state or bindings.
  Animator(const Animator& other);
  ~Animator() override;

  /// Multiplies every state's speed.
  float speed = 1;
  /// Normal follows the time scale; UnscaledTime keeps playing while the game is paused.
  UpdateMode updateMode = UpdateMode::Normal;
  /// When false (the default), re-enabling restarts every layer at its default state
  /// with default parameters, as a pooled fighter expects.
  bool keepStateOnDisable = false;

  AnimatorController* controller() const { return controller_; }
  /// Sets the controller (an asset that outlives the animator) and restarts playback on it.
  void SetController(AnimatorController* controller);
  /// Binds the bones again (after the hierarchy below changed), keeping the playback state.
  void Rebind();

  // --- states ---
  /// Switches a layer to a state at once, from `normalizedTime` (0 = start).
  void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
  /// Blends from the current state into `state` over `durationSeconds`.
  void CrossFade(std::string_view state, float durationSeconds, int layer = 0, float normalizedTime = 0);
  /// The name of the state a layer plays (the source while a transition blends); empty when none.
  const std::string& GetCurrentStateName(int layer = 0) const;
  bool IsInState(std::string_view state, int layer = 0) const;
  bool HasState(int layer, std::string_view state) const;
  AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  /// The destination of a running transition; empty when none.
  const std::string& GetNextStateName(int layer = 0) const;

  // --- parameters (an unknown name logs one warning per animator and does nothing) ---
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  /// Sets a trigger; the first transition that uses it consumes it.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const;

  // --- layers ---
  int layerCount() const;
  float GetLayerWeight(int layer) const;
  /// 0..1; layer 0 always counts fully.
  void SetLayerWeight(int layer, float weight);

  /// This animator's copy of a state hook of type T (the first found), or null.
  template <class T>
  T* GetBehaviour() const {
    for (auto& h : hooks_)
      if (auto* t = dynamic_cast<T*>(h.get())) return t;
    return nullptr;
  }

  /// Advances playback by `seconds` of game time (times `speed`). The animation system calls it
  /// once a frame with FrameDelta(); tests may call it directly.
  void AdvanceTime(float seconds);
  /// This frame's delta by the update mode (before `speed`).
  float FrameDelta() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimationSystem;

  struct Run {
    int state = -1;
    float time = 0;      // normalized, counting loops
    float prevTime = 0;  // before the last advance
    bool fresh = true;   // the next advance includes the start point (events at its time fire)
    bool entered = false;
    bool enteredThisStep = false;
  };
  struct LayerRun {
    Run current, next;
    bool transitioning = false;
    float transitionElapsed = 0, transitionDuration = 0;
    float weight = 1;
    unsigned generation = 0;  // bumped whenever the current state is switched from outside the step
    Run pendingExits[4];
    int pendingExitCount = 0;
  };
  struct Param {
    float f = 0;
    bool b = false;
  };
  enum class Flow { Continue, Switched, Abort };

  bool EnsureBound();
  void Bind();
  void BindBones();
  void ResetState();
  int LayerIndexChecked(int layer, const char* op) const;
  int ParamIndexChecked(std::string_view name, const char* op) const;
  void SwitchTo(int layer, int state, float normalizedTime);
  void QueueExit(LayerRun& L, const Run& run);

  Flow StepLayer(int layer, float dt);
  Flow DeliverHooks(int layer);
  enum class Hook { Enter, Update, Exit };
  Flow CallHooks(int layer, const Run& run, Hook which);
  Flow AdvanceRun(int layer, bool next, float dt);
  Flow FireEvents(int layer, const AnimationClip& clip, float lo, float hi, bool inclusive);
  void EvaluateTransitions(int layer);
  void StartTransition(int layer, const AnimatorTransition& t);
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ExitTimeReached(const AnimatorTransition& t, const Run& run, int layer) const;
  void BlendWeights(const AnimatorState& s, int& i0, float& w0, int& i1, float& w1) const;
  float StateDuration(const AnimatorState& s) const;
  bool StateLoops(const AnimatorState& s) const;
  AnimatorStateInfo Info(int layer, const Run& run) const;
  void Accumulate(int layer, const Run& run, float weight);
  /// Samples a layer playing one state, no blend in progress, straight into the pose; false when it cannot.
  bool PoseDirect(int layer, const Run& run, float layerWeight);
  void ApplyPose();
  bool StillValid(unsigned bindGeneration) const;
  void WarnOnce(const std::string& key, const std::string& line) const;

  AnimatorController* controller_ = nullptr;  // set from data before Awake binds it
  friend void RegisterAnimationTypes();
  // Everything below is playback state: rebuilt by Bind, never copied.
  bool bound_ = false;
  unsigned bindGeneration_ = 0;
  bool wasDisabled_ = false;
  int systemSlot_ = -1;
  std::vector<LayerRun> layers_;
  std::vector<Param> params_;
  std::vector<std::unique_ptr<StateMachineBehaviour>> hooks_;
  std::vector<Ptr<Transform>> bones_;
  std::vector<Quaternion> restRotation_, poseRotation_, accRotation_;
  std::vector<Vector3> restPosition_, posePosition_, accPosition_;
  std::vector<float> accRotationWeight_, accPositionWeight_;
  mutable std::vector<std::string> warned_;
};

}  // namespace engine
