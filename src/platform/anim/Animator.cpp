/*
 * Plays a controller's state machine on a game object and writes the blended pose to its bones.
 * Binding copies the state hooks, resets layers and parameters, and resolves bone paths to
 * transforms. AdvanceTime then takes the layers in order: pending exit and enter hooks, update
 * hooks, playback time with its clip events, then transitions; ApplyPose blends the outcome at the
 * end. Hooks and events run game code that may switch states, rebind or destroy the animator, so
 * the step functions hand back a Flow and compare generation counters after such calls.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

// Sections: set-up and binding | states and parameters | the animation step
// (hooks, advance and events, transitions) | pose sampling.

namespace engine {

namespace {
// The name getters return references, so the "no name" answer needs an object that outlives the
// call.
const std::string kNoName;
constexpr int kMaxLoopsPerStep = 64;  // a tiny looping clip on a long frame must not spin forever
constexpr int kMaxHookRounds = 8;     // hooks that keep switching states stop here
}  // namespace

// --- set-up and binding ---

Animator::Animator(const Animator& o)
    : Component(o),
      speed(o.speed),
      updateMode(o.updateMode),
      keepStateOnDisable(o.keepStateOnDisable),
      controller_(o.controller_) {}

// The system holds raw pointers, so this one has to leave its list before the object goes.
// Unregister ignores an animator it does not hold.
Animator::~Animator() {
  if (AnimationSystem* s = AnimationSystem::Get()) s->Unregister(this);
}

// Clearing bound_ makes the next EnsureBound rebuild everything, even when the same controller is
// passed again. On an inactive object that waits for Awake or the first call that needs the
// binding; with a null controller the animator stays unbound and AdvanceTime does nothing.
void Animator::SetController(AnimatorController* controller) {
  controller_ = controller;
  bound_ = false;
  if (gameObject() && gameObject()->activeInHierarchy()) EnsureBound();
}

bool Animator::EnsureBound() {
  if (!bound_ && controller_ && gameObject()) Bind();
  return bound_;
}

void Animator::Bind() {
  // Finalize comes before the reads of hookCount, bonePaths and the resolved indices that the rest
  // of the binding uses.
  controller_->Finalize();
  // A step that is already running sees the new number through StillValid and stops, because the
  // layers, hooks and bones it was using are replaced below.
  ++bindGeneration_;
  hooks_.clear();
  hooks_.reserve(size_t(controller_->hookCount()));
  // Copies go into one flat list in layer, state, behaviour order. CallHooks finds them at
  // hookIndex + i, so each prototype must take exactly one slot.
  for (const AnimatorLayer& layer : controller_->layers)
    for (const AnimatorState& s : layer.states)
      for (const auto& proto : s.behaviours) {
        const TypeInfo& type = proto->GetTypeInfo();
        // A clone is preferred. The fallback is a newly created instance, which is told nothing of
        // the prototype's settings.
        std::unique_ptr<Object> copy = type.clone ? type.clone(*proto) : (type.create ? type.create() : nullptr);
        if (auto* hook = dynamic_cast<StateMachineBehaviour*>(copy.get())) {
          // Ownership is released after the cast has succeeded, so a copy of the wrong type is
          // still freed by the unique_ptr.
          copy.release();
          hooks_.emplace_back(hook);
        } else {
          // Keep the slot even when the copy failed, so hook indices stay aligned.
          WarnOnce("hook:" + type.name, "Animator on \"" + name() + "\": state hook of type \"" + type.name +
                                            "\" cannot be copied; it is skipped");
          hooks_.push_back(std::make_unique<StateMachineBehaviour>());
          hooks_.back()->BindType(TypeOf<StateMachineBehaviour>());
        }
      }
  ResetState();
  BindBones();
  bound_ = true;
}

// Resolves the controller's bone paths and takes the bones' present local transforms as the rest
// pose, which later fills in for whatever the clips leave out. Arrays share the index order of
// bonePaths, so a bone that is not found keeps its place with a null transform.
void Animator::BindBones() {
  const auto& paths = controller_->bonePaths();
  size_t n = paths.size();
  bones_.assign(n, Ptr<Transform>());
  restRotation_.assign(n, Quaternion(1, 0, 0, 0));
  restPosition_.assign(n, Vector3(0));
  poseRotation_.assign(n, Quaternion(1, 0, 0, 0));
  posePosition_.assign(n, Vector3(0));
  // Zero rather than identity, since weighted quaternions are summed into this buffer.
  accRotation_.assign(n, Quaternion(0, 0, 0, 0));
  accPosition_.assign(n, Vector3(0));
  accRotationWeight_.assign(n, 0.f);
  accPositionWeight_.assign(n, 0.f);
  for (size_t b = 0; b < n; ++b) {
    // An empty path stands for the animator's own object.
    Transform* t = paths[b].empty() ? transform() : transform()->Find(paths[b]);
    if (!t) {
      WarnOnce("bone:" + paths[b], "Animator on \"" + gameObject()->name + "\": bone \"" + paths[b] + "\" of \"" +
                                       controller_->name + "\" not found below it; its curves are skipped");
      continue;
    }
    bones_[b] = t;
    restRotation_[b] = t->localRotation();
    restPosition_[b] = t->localPosition();
  }
}

// On a bound animator this looks up the bones again and captures a new rest pose, while states,
// parameters and hook copies carry on untouched.
void Animator::Rebind() {
  if (!bound_) {
    EnsureBound();
    return;
  }
  BindBones();
}

// Puts layers and parameters back to the controller's defaults. Runs and queued exits are simply
// dropped, so no exit hooks are called for them. The base layer gets full weight whatever its
// defaultWeight says.
void Animator::ResetState() {
  layers_.assign(controller_->layers.size(), LayerRun{});
  for (size_t i = 0; i < layers_.size(); ++i) {
    layers_[i].current.state = controller_->layers[i].defaultStateIndex;
    layers_[i].weight = i == 0 ? 1.f : controller_->layers[i].defaultWeight;
  }
  params_.assign(controller_->parameters.size(), Param{});
  for (size_t i = 0; i < params_.size(); ++i) {
    params_[i].f = controller_->parameters[i].defaultFloat;
    params_[i].b = controller_->parameters[i].defaultBool;
  }
}

void Animator::Awake() { EnsureBound(); }

void Animator::OnEnable() {
  // The first enable does not reset, so a state or parameter set before it survives.
  if (wasDisabled_ && !keepStateOnDisable && bound_) ResetState();
  if (AnimationSystem* s = AnimationSystem::Get()) s->Register(this);
}

void Animator::OnDisable() {
  wasDisabled_ = true;
  if (AnimationSystem* s = AnimationSystem::Get()) s->Unregister(this);
}

// Keys are remembered per animator, so a bad name used every frame logs a single line. Play and
// CrossFade build the same key, as do the parameter calls among themselves, so the first operation
// to fail is the one named in the log.
void Animator::WarnOnce(const std::string& key, const std::string& line) const {
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  LogWarning(line);
}

// --- states and parameters ---

int Animator::LayerIndexChecked(int layer, const char* op) const {
  if (!controller_) {
    WarnOnce("nocontroller", "Animator on \"" + name() + "\": " + op + " without a controller");
    return -1;
  }
  if (layer < 0 || layer >= int(controller_->layers.size())) {
    WarnOnce(std::string("layer:") + std::to_string(layer), "Animator on \"" + name() + "\": " + op + ": no layer " +
                                                                std::to_string(layer) + " in \"" + controller_->name +
                                                                "\"");
    return -1;
  }
  return layer;
}

// Checks the name but not the declared type. A Param has both a float and a bool, and each setter
// writes just the one it deals with.
int Animator::ParamIndexChecked(std::string_view param, const char* op) const {
  if (!controller_) return -1;
  int i = controller_->FindParameter(param);
  if (i < 0)
    WarnOnce("param:" + std::string(param), "Animator on \"" + name() + "\": " + op + ": parameter \"" +
                                                std::string(param) + "\" does not exist in \"" + controller_->name +
                                                "\"");
  return i;
}

// Stores a copy because the caller overwrites the run straight afterwards. Once the fixed array is
// full, further exits are dropped and their hooks do not run.
void Animator::QueueExit(LayerRun& L, const Run& run) {
  if (L.pendingExitCount < int(std::size(L.pendingExits))) L.pendingExits[L.pendingExitCount++] = run;
}

// Cuts straight to a state. Exits are queued instead of called, so this can run from inside a hook
// or event; DeliverHooks works through the queue before it enters anything. A run whose enter hook
// was never delivered queues no exit, which keeps the two paired.
void Animator::SwitchTo(int layer, int state, float normalizedTime) {
  LayerRun& L = layers_[size_t(layer)];
  if (L.current.entered) QueueExit(L, L.current);
  if (L.transitioning && L.next.entered) QueueExit(L, L.next);
  L.transitioning = false;
  L.next = Run{};
  L.current = Run{};
  L.current.state = state;
  L.current.time = L.current.prevTime = normalizedTime;
  // Tells a CallHooks or FireEvents further up the stack that the run it is serving has been
  // replaced.
  ++L.generation;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  if (!EnsureBound() || LayerIndexChecked(layer, "Play") < 0) return;
  int s = controller_->FindStateIndex(layer, state);
  if (s < 0) {
    WarnOnce("state:" + std::to_string(layer) + ":" + std::string(state),
             "Animator on \"" + name() + "\": Play: no state \"" + std::string(state) + "\" in layer " +
                 std::to_string(layer) + " of \"" + controller_->name + "\"");
    return;
  }
  // Naming the state that is already playing restarts it. Times are in clip lengths, so 1.5 begins
  // half way through the second loop, and negative values become 0.
  SwitchTo(layer, s, std::max(0.f, normalizedTime));
}

void Animator::CrossFade(std::string_view state, float durationSeconds, int layer, float normalizedTime) {
  if (!EnsureBound() || LayerIndexChecked(layer, "CrossFade") < 0) return;
  int s = controller_->FindStateIndex(layer, state);
  if (s < 0) {
    WarnOnce("state:" + std::to_string(layer) + ":" + std::string(state),
             "Animator on \"" + name() + "\": CrossFade: no state \"" + std::string(state) + "\" in layer " +
                 std::to_string(layer) + " of \"" + controller_->name + "\"");
    return;
  }
  LayerRun& L = layers_[size_t(layer)];
  // With no duration, or no state to fade from, there is nothing to blend and the fade becomes a
  // cut.
  if (durationSeconds <= 0 || L.current.state < 0) {
    SwitchTo(layer, s, std::max(0.f, normalizedTime));
    return;
  }
  // A cross-fade started mid-blend replaces the blend's destination.
  if (L.transitioning && L.next.entered) QueueExit(L, L.next);
  L.next = Run{};
  L.next.state = s;
  L.next.time = L.next.prevTime = std::max(0.f, normalizedTime);
  L.transitioning = true;
  // The blend starts again from zero. Half way from A to B, a fade to C blends from A, which keeps
  // its playback time, and B stops contributing.
  L.transitionElapsed = 0;
  L.transitionDuration = durationSeconds;
  ++L.generation;
}

const std::string& Animator::GetCurrentStateName(int layer) const {
  if (!bound_ || layer < 0 || layer >= int(layers_.size())) return kNoName;
  int s = layers_[size_t(layer)].current.state;
  return s < 0 ? kNoName : controller_->layers[size_t(layer)].states[size_t(s)].name;
}

const std::string& Animator::GetNextStateName(int layer) const {
  // The next run's state is used as an index here without a range check, which holds because it is
  // read only while a transition is running.
  if (!bound_ || layer < 0 || layer >= int(layers_.size()) || !layers_[size_t(layer)].transitioning) return kNoName;
  return controller_->layers[size_t(layer)].states[size_t(layers_[size_t(layer)].next.state)].name;
}

bool Animator::IsInState(std::string_view state, int layer) const {
  const std::string& n = GetCurrentStateName(layer);
  return !n.empty() && n == state;
}

bool Animator::HasState(int layer, std::string_view state) const {
  return controller_ && controller_->FindStateIndex(layer, state) >= 0;
}

bool Animator::IsInTransition(int layer) const {
  return bound_ && layer >= 0 && layer < int(layers_.size()) && layers_[size_t(layer)].transitioning;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
  if (!bound_ || layer < 0 || layer >= int(layers_.size())) return {};
  return Info(layer, layers_[size_t(layer)].current);
}

// The time is not wrapped: 2.25 means a quarter into the third loop. The length follows the blend
// parameter, so it can change from one call to the next for the same state.
AnimatorStateInfo Animator::Info(int layer, const Run& run) const {
  AnimatorStateInfo info;
  info.layer = layer;
  if (run.state < 0) return info;
  const AnimatorState& s = controller_->layers[size_t(layer)].states[size_t(run.state)];
  info.name = s.name;
  info.normalizedTime = run.time;
  info.length = StateDuration(s);
  info.speed = s.speed * speed;
  info.loop = StateLoops(s);
  return info;
}

void Animator::SetBool(std::string_view param, bool value) {
  if (!EnsureBound()) return;
  int i = ParamIndexChecked(param, "SetBool");
  if (i >= 0) params_[size_t(i)].b = value;
}

// Getters are const and cannot bind, so until binding has happened they answer false or 0 whatever
// default the controller holds.
bool Animator::GetBool(std::string_view param) const {
  int i = bound_ ? ParamIndexChecked(param, "GetBool") : -1;
  return i >= 0 && params_[size_t(i)].b;
}

void Animator::SetFloat(std::string_view param, float value) {
  if (!EnsureBound()) return;
  int i = ParamIndexChecked(param, "SetFloat");
  if (i >= 0) params_[size_t(i)].f = value;
}

float Animator::GetFloat(std::string_view param) const {
  int i = bound_ ? ParamIndexChecked(param, "GetFloat") : -1;
  return i >= 0 ? params_[size_t(i)].f : 0.f;
}

// A trigger is kept in the same bool as SetBool uses. It stays set across frames until a
// transition that tests it starts, or until ResetTrigger.
void Animator::SetTrigger(std::string_view param) {
  if (!EnsureBound()) return;
  int i = ParamIndexChecked(param, "SetTrigger");
  if (i >= 0) params_[size_t(i)].b = true;
}

void Animator::ResetTrigger(std::string_view param) {
  if (!EnsureBound()) return;
  int i = ParamIndexChecked(param, "ResetTrigger");
  if (i >= 0) params_[size_t(i)].b = false;
}

bool Animator::HasParameter(std::string_view param) const {
  return controller_ && controller_->FindParameter(param) >= 0;
}

int Animator::layerCount() const { return controller_ ? int(controller_->layers.size()) : 0; }

float Animator::GetLayerWeight(int layer) const {
  if (!bound_ || layer < 0 || layer >= int(layers_.size())) return 0.f;
  return layers_[size_t(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  // The base layer is left alone without a warning, because ApplyPose treats its weight as 1 in
  // any case.
  if (!EnsureBound() || LayerIndexChecked(layer, "SetLayerWeight") < 0 || layer == 0) return;
  layers_[size_t(layer)].weight = math::Clamp01(weight);
}

// --- the animation step ---

float Animator::FrameDelta() const {
  return updateMode == UpdateMode::UnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
}

// Callers pass the generation they noted before running game code. False means the animator was
// destroyed, disabled or rebound meanwhile, so their references and indices must not be used
// again.
bool Animator::StillValid(unsigned bindGeneration) const {
  return IsAlive() && isActiveAndEnabled() && bound_ && bindGeneration == bindGeneration_;
}

void Animator::AdvanceTime(float seconds) {
  if (!EnsureBound()) return;
  // Playback does not run backwards through the animator's speed: a negative product is held at 0,
  // which pauses it.
  const float dt = std::max(0.f, seconds * speed);
  const unsigned bindGen = bindGeneration_;
  for (int li = 0; li < int(layers_.size()); ++li) {
    // Abort leaves without writing a pose. Switched is not an abort: the remaining layers still
    // step, and the new state shows its starting pose this frame.
    if (StepLayer(li, dt) == Flow::Abort || !StillValid(bindGen)) return;
    LayerRun& L = layers_[size_t(li)];
    // The flag holds for one step, so a state entered now gets its first OnStateUpdate in the next
    // one.
    L.current.enteredThisStep = L.next.enteredThisStep = false;
  }
  ApplyPose();
}

// Runs one kind of hook for every behaviour of a state. Callers pass a copy of the run, since a
// hook may call Play or CrossFade and overwrite the layer's own.
Animator::Flow Animator::CallHooks(int layer, const Run& run, Hook which) {
  if (run.state < 0) return Flow::Continue;
  const AnimatorState& s = controller_->layers[size_t(layer)].states[size_t(run.state)];
  if (s.behaviours.empty()) return Flow::Continue;
  const unsigned bindGen = bindGeneration_;
  const unsigned gen = layers_[size_t(layer)].generation;
  // Taken once, so later hooks of the state see the same time and length even when an earlier one
  // changed a parameter.
  AnimatorStateInfo info = Info(layer, run);
  for (size_t i = 0; i < s.behaviours.size(); ++i) {
    StateMachineBehaviour* hook = hooks_[size_t(s.hookIndex) + i].get();
    switch (which) {
      case Hook::Enter:
        hook->OnStateEnter(*this, info, layer);
        break;
      case Hook::Update:
        hook->OnStateUpdate(*this, info, layer);
        break;
      case Hook::Exit:
        hook->OnStateExit(*this, info, layer);
        break;
    }
    if (!StillValid(bindGen)) return Flow::Abort;
    // After a switch, the remaining enter or update hooks would serve a run that was replaced, so
    // they are skipped. Exit hooks carry on, as their state is being left anyway.
    if (layers_[size_t(layer)].generation != gen && which != Hook::Exit) return Flow::Switched;
  }
  return Flow::Continue;
}

// Delivers one exit or enter per round and reads the layer afresh each time, since a hook may have
// changed it. After Play from A to B, round one exits A, round two enters B and round three finds
// nothing to do. What is left when the rounds run out waits for the next step.
Animator::Flow Animator::DeliverHooks(int layer) {
  for (int round = 0; round < kMaxHookRounds; ++round) {
    LayerRun& L = layers_[size_t(layer)];
    if (L.pendingExitCount > 0) {
      Run exited = L.pendingExits[0];
      // The queue is shifted before the hook runs, so exits are delivered oldest first and a hook
      // can append new ones.
      std::copy(L.pendingExits + 1, L.pendingExits + L.pendingExitCount, L.pendingExits);
      --L.pendingExitCount;
      if (CallHooks(layer, exited, Hook::Exit) == Flow::Abort) return Flow::Abort;
      continue;
    }
    Run* pending = nullptr;
    if (L.current.state >= 0 && !L.current.entered)
      pending = &L.current;
    else if (L.transitioning && !L.next.entered)
      pending = &L.next;
    if (!pending) return Flow::Continue;
    // Marked before the call: if the enter hook itself calls Play, SwitchTo sees an entered run
    // and queues its exit.
    pending->entered = pending->enteredThisStep = true;
    Run entered = *pending;
    if (CallHooks(layer, entered, Hook::Enter) == Flow::Abort) return Flow::Abort;
  }
  return Flow::Continue;
}

Animator::Flow Animator::StepLayer(int layer, float dt) {
  if (DeliverHooks(layer) == Flow::Abort) return Flow::Abort;
  const unsigned gen = layers_[size_t(layer)].generation;
  {
    LayerRun& L = layers_[size_t(layer)];
    if (L.current.state < 0) return Flow::Continue;
    Run cur = L.current;
    // A state entered in this step has just had OnStateEnter, so its updates begin with the next
    // step.
    if (cur.entered && !cur.enteredThisStep) {
      Flow f = CallHooks(layer, cur, Hook::Update);
      // On a switch the rest of this layer's step is skipped, and the new state gets its enter
      // hook when DeliverHooks runs next frame.
      if (f != Flow::Continue) return f;
    }
  }
  {
    LayerRun& L = layers_[size_t(layer)];
    if (L.transitioning && L.next.entered && !L.next.enteredThisStep) {
      Run nxt = L.next;
      Flow f = CallHooks(layer, nxt, Hook::Update);
      if (f != Flow::Continue) return f;
    }
  }

  Flow f = AdvanceRun(layer, false, dt);
  if (f != Flow::Continue) return f;
  LayerRun& L = layers_[size_t(layer)];
  // Both runs keep playing during a blend, and both can fire events. Transitions are not evaluated
  // while it lasts, nor in the step that ends it, so a trigger set meanwhile stays pending.
  if (L.transitioning) {
    f = AdvanceRun(layer, true, dt);
    if (f != Flow::Continue) return f;
    LayerRun& T = layers_[size_t(layer)];
    T.transitionElapsed += dt;
    if (T.transitionElapsed >= T.transitionDuration) {
      // The layer is brought to its final shape before the exit hook runs, so a Play from that
      // hook acts on the new current state. The destination keeps the time it reached during the
      // blend.
      Run exited = T.current;
      T.current = T.next;
      T.next = Run{};
      T.transitioning = false;
      if (exited.entered) return CallHooks(layer, exited, Hook::Exit) == Flow::Abort ? Flow::Abort : Flow::Continue;
    }
    return Flow::Continue;
  }
  if (L.generation == gen) EvaluateTransitions(layer);
  return StillValid(bindGeneration_) ? Flow::Continue : Flow::Abort;
}

Animator::Flow Animator::AdvanceRun(int layer, bool next, float dt) {
  LayerRun& L = layers_[size_t(layer)];
  Run& run = next ? L.next : L.current;
  const AnimatorState& s = controller_->layers[size_t(layer)].states[size_t(run.state)];
  const float duration = StateDuration(s);
  const float lo = run.time;
  // The first advance counts an event exactly at the start time, such as one at 0. Later steps
  // leave out their lower end, because the step before already covered it.
  const bool inclusive = run.fresh;
  float hi;
  // Seconds become a share of the state's length: 0.5 s at speed 1 in a 2 s state adds 0.25.
  if (duration > 1e-6f)
    hi = lo + dt * s.speed / duration;
  else
    hi = std::max(lo, 1.f);  // a state without length is over as soon as it starts
  // Times are stored before events fire, so receivers read the new position. An event may also
  // replace the run, so it is not touched afterwards.
  run.prevTime = lo;
  run.time = hi;
  run.fresh = false;
  if (s.motions.empty()) return Flow::Continue;

  // Events come from the clip that weighs most, so a blend fires one set of footsteps.
  int i0, i1;
  float w0, w1;
  BlendWeights(s, i0, w0, i1, w1);
  const AnimationClip& clip = *s.motions[size_t(w1 > w0 ? i1 : i0)].clip;
  return FireEvents(layer, clip, lo, hi, inclusive);
}

// Fires the events between lo and hi, loop by loop, in time order. For a looping 2 s clip going
// from 0.9 to 1.3, an event at 0.2 s lies at 0.1 in the first loop, which is behind, and at 1.1 in
// the second, which fires.
Animator::Flow Animator::FireEvents(int layer, const AnimationClip& clip, float lo, float hi, bool inclusive) {
  if (clip.events.empty()) return Flow::Continue;
  const unsigned bindGen = bindGeneration_;
  const unsigned gen = layers_[size_t(layer)].generation;
  const float length = clip.length;
  const bool loops = clip.loop && length > 0;
  float first = 0, last = 0;
  if (loops) {
    first = std::floor(lo);
    // Loops past the cap are left out, and their events do not fire.
    last = std::min(std::floor(hi), first + float(kMaxLoopsPerStep));
  } else {
    // A clip that does not loop has nothing after 1, so once lo has reached 1 later steps find no
    // events and none repeats.
    hi = std::min(hi, 1.f);
  }
  for (float k = first; k <= last; k += 1.f) {
    for (size_t i = 0; i < clip.events.size(); ++i) {
      const AnimationEvent& ev = clip.events[i];
      if (ev.time > length) break;  // sorted; the rest lie past the end too
      float x = k + (length > 0 ? ev.time / length : 0.f);
      bool after = inclusive ? x >= lo : x > lo;
      if (!after || x > hi) continue;
      if (!gameObject()->SendMessage(ev.functionName, ev.arg)) {
        std::string line = "Animation event \"" + ev.functionName + "\" of clip \"" + clip.name + "\" on \"" + name() +
                           "\" has no receiver that takes its argument";
        // With a live system the warning is shared between animators, one per method name.
        // Otherwise this animator keeps track itself.
        if (AnimationSystem* sys = AnimationSystem::Get())
          sys->WarnOnce(ev.functionName, line);
        else
          WarnOnce("event:" + ev.functionName, line);
      }
      if (!StillValid(bindGen)) return Flow::Abort;
      // The rest of the old state's events are dropped, since the layer has moved on.
      if (layers_[size_t(layer)].generation != gen) return Flow::Switched;
    }
  }
  return Flow::Continue;
}

// Every condition must hold, so an empty list is true and leaves the decision to the exit time.
// Equals and NotEqual compare floats exactly, without tolerance.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const Param& p = params_[size_t(c.parameterIndex)];
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = p.b;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !p.b;
        break;
      case AnimatorConditionMode::Greater:
        ok = p.f > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = p.f < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        ok = p.f == c.threshold;
        break;
      case AnimatorConditionMode::NotEqual:
        ok = p.f != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, const Run& run, int layer) const {
  if (!t.hasExitTime) return true;
  const AnimatorState& s = controller_->layers[size_t(layer)].states[size_t(run.state)];
  if (t.exitTime < 1.f && StateLoops(s)) {
    // Once per loop: reached in the part of each loop past the exit time, or when a loop ended this step.
    if (run.time < t.exitTime) return false;
    // With an exit time of 0.8, a step from 0.7 to 1.1 has a fraction of just 0.1, yet it passed
    // 0.8 on the way; the crossed loop boundary catches that. A step from 1.1 to 1.3 is refused.
    float frac = run.time - std::floor(run.time);
    return frac >= t.exitTime || std::floor(run.time) > std::floor(run.prevTime);
  }
  // From 1 upwards the exit time counts whole plays: 2.5 waits until the middle of the third. Run
  // time keeps growing past 1 even when the clip does not loop, so this is still reached there.
  return run.time >= t.exitTime;
}

// Any-state transitions take precedence over the state's own, and within each list the first match
// wins. It returns at once after starting one, because the current run may have been replaced.
void Animator::EvaluateTransitions(int layer) {
  const AnimatorLayer& def = controller_->layers[size_t(layer)];
  const Run& cur = layers_[size_t(layer)].current;
  for (const AnimatorTransition& t : def.anyStateTransitions) {
    // Without this test, a condition that stays true would restart the same state again and again.
    if (t.destinationIndex == cur.state && !t.canTransitionToSelf) continue;
    if (ConditionsHold(t) && ExitTimeReached(t, cur, layer)) return StartTransition(layer, t);
  }
  for (const AnimatorTransition& t : def.states[size_t(cur.state)].transitions)
    if (ConditionsHold(t) && ExitTimeReached(t, cur, layer)) return StartTransition(layer, t);
}

void Animator::StartTransition(int layer, const AnimatorTransition& t) {
  // Triggers are used up before the hooks run, so one that a hook sets again is kept for later.
  // Triggers belonging to transitions that were not taken stay set.
  for (const AnimatorCondition& c : t.conditions)
    if (controller_->parameters[size_t(c.parameterIndex)].type == AnimatorParameterType::Trigger)
      params_[size_t(c.parameterIndex)].b = false;
  LayerRun& L = layers_[size_t(layer)];
  Run dest;
  dest.state = t.destinationIndex;
  dest.time = dest.prevTime = std::max(0.f, t.offset);
  // Marked by hand because the enter hook is called from here; otherwise DeliverHooks would call
  // it a second time.
  dest.entered = dest.enteredThisStep = true;
  if (t.duration <= 0) {
    Run exited = L.current;
    L.current = dest;
    if (exited.entered && CallHooks(layer, exited, Hook::Exit) == Flow::Abort) return;
    // The exit hook may have sent the layer to another state, whose enter is left to DeliverHooks.
    if (layers_[size_t(layer)].current.state == dest.state) CallHooks(layer, dest, Hook::Enter);
    return;
  }
  L.next = dest;
  L.transitioning = true;
  L.transitionElapsed = 0;
  L.transitionDuration = t.duration;
  CallHooks(layer, dest, Hook::Enter);
}

// --- pose sampling ---

void Animator::BlendWeights(const AnimatorState& s, int& i0, float& w0, int& i1, float& w1) const {
  // Picks the two neighbouring motions around the blend parameter, with weights that add up to 1.
  // The first motion alone is the answer for a single clip, a missing parameter or a value at or
  // below the first threshold. Index 0 is returned even for an empty list, so callers rule that
  // out first. Thresholds must be in ascending order.
  i0 = i1 = 0;
  w0 = 1;
  w1 = 0;
  const size_t n = s.motions.size();
  if (n < 2 || s.blendParameterIndex < 0) return;
  const float v = params_.empty() ? 0.f : params_[size_t(s.blendParameterIndex)].f;
  if (v <= s.motions.front().threshold) return;
  if (v >= s.motions.back().threshold) {
    i0 = i1 = int(n) - 1;
    return;
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    float a = s.motions[i].threshold, b = s.motions[i + 1].threshold;
    if (v >= a && v < b) {
      i0 = int(i);
      i1 = int(i) + 1;
      // With thresholds 0, 2 and 6 and a value of 3, the second motion gets 0.75 and the third
      // 0.25.
      w1 = b > a ? (v - a) / (b - a) : 0.f;
      w0 = 1 - w1;
      return;
    }
  }
}

// Blended clips share one normalised time, so the state's length is their weighted mean: 1 s at
// 0.75 and 0.6 s at 0.25 give 0.9 s. A parameter change alters the playback rate but not the
// phase.
float Animator::StateDuration(const AnimatorState& s) const {
  if (s.motions.empty()) return 0;
  int i0, i1;
  float w0, w1;
  BlendWeights(s, i0, w0, i1, w1);
  return w0 * s.motions[size_t(i0)].clip->length + w1 * s.motions[size_t(i1)].clip->length;
}

// The first motion decides for the whole state.
bool Animator::StateLoops(const AnimatorState& s) const { return !s.motions.empty() && s.motions[0].clip->loop; }

// Adds one run's weighted samples to the shared buffers and leaves normalising to ApplyPose, so
// both sides of a transition can be summed. Rotation and position weights are counted apart
// because a curve may have just one of the two.
void Animator::Accumulate(int layer, const Run& run, float weight) {
  if (run.state < 0 || weight <= 0) return;
  const AnimatorState& s = controller_->layers[size_t(layer)].states[size_t(run.state)];
  if (s.motions.empty()) return;
  int idx[2];
  float w[2];
  BlendWeights(s, idx[0], w[0], idx[1], w[1]);
  // An upper layer only writes the bones of its mask, so it samples nothing else.
  const std::vector<unsigned char>* mask = layer > 0 ? &controller_->layers[size_t(layer)].boneInMask : nullptr;
  for (int k = 0; k < 2; ++k) {
    if (w[k] <= 0) continue;
    const AnimatorMotion& m = s.motions[size_t(idx[k])];
    const AnimationClip& clip = *m.clip;
    float nt = run.time;
    // A looping clip wraps, so 1.4 samples at 0.4; the other kind holds its last pose at 1.
    float local = clip.loop ? nt - std::floor(nt) : std::min(nt, 1.f);
    float t = local * clip.length;
    float ww = weight * w[k];
    for (size_t c = 0; c < clip.curves.size(); ++c) {
      const BoneCurve& curve = clip.curves[c];
      size_t b = size_t(m.curveBones[c]);
      if (mask && !(*mask)[b]) continue;
      if (!curve.rotation.empty()) {
        Quaternion q = curve.SampleRotation(t);
        // q and -q are the same rotation, but adding opposite signs would cancel them out. The
        // sample is flipped to the side of the sum so far.
        if (glm::dot(accRotation_[b], q) < 0) q = -q;
        accRotation_[b] += q * ww;
        accRotationWeight_[b] += ww;
      }
      if (!curve.position.empty()) {
        accPosition_[b] += curve.SamplePosition(t) * ww;
        accPositionWeight_[b] += ww;
      }
    }
  }
}

// A shortcut for a layer that is not in a transition. It returns false, with nothing written, when
// the state is missing or its motions do not share bones, and ApplyPose then takes the general
// path.
bool Animator::PoseDirect(int layer, const Run& run, float layerWeight) {
  if (run.state < 0) return false;
  const AnimatorState& s = controller_->layers[size_t(layer)].states[size_t(run.state)];
  // One curve index is used for both clips below, so their curves must line up.
  if (!s.motionsShareBones) return false;
  int i0, i1;
  float w0, w1;
  BlendWeights(s, i0, w0, i1, w1);
  const AnimatorMotion& m0 = s.motions[size_t(i0)];
  const AnimationClip& c0 = *m0.clip;
  const AnimationClip& c1 = *s.motions[size_t(i1)].clip;
  const bool both = w1 > 0 && i1 != i0;
  auto clipTime = [&](const AnimationClip& clip) {
    const float local = clip.loop ? run.time - std::floor(run.time) : std::min(run.time, 1.f);
    return local * clip.length;
  };
  const float t0 = clipTime(c0), t1 = both ? clipTime(c1) : 0.f;
  const float weight = both ? w0 + w1 : w0;
  // The same sums the general path makes, bone by bone, with no accumulation buffers.
  if (layer == 0) {
    // Filled for all bones first, since the loop below reaches only those with a listed curve.
    std::copy(restRotation_.begin(), restRotation_.end(), poseRotation_.begin());
    std::copy(restPosition_.begin(), restPosition_.end(), posePosition_.begin());
  }
  const float missing = 1 - std::min(1.f, weight);
  const float blend = layerWeight * std::min(1.f, weight);
  // maskedCurves already settles which curves count, so no mask test follows.
  for (int c : m0.maskedCurves) {
    const BoneCurve& a = c0.curves[size_t(c)];
    const size_t b = size_t(m0.curveBones[size_t(c)]);
    if (!a.rotation.empty()) {
      Quaternion q = a.SampleRotation(t0) * w0;
      if (both) {
        Quaternion r = c1.curves[size_t(c)].SampleRotation(t1);
        if (glm::dot(q, r) < 0) r = -r;
        q += r * w1;
      }
      if (layer == 0) {
        Quaternion rest = restRotation_[b];
        if (glm::dot(q, rest) < 0) rest = -rest;
        q += rest * missing;
        const float len = glm::length(q);
        // A length near zero means the samples cancelled out and has no usable direction. The base
        // layer falls back to rest, while an upper layer leaves the pose below it as it was.
        poseRotation_[b] = len > 1e-6f ? q / len : restRotation_[b];
      } else if (const float len = glm::length(q); len > 1e-6f) {
        poseRotation_[b] = BlendRotation(poseRotation_[b], q / len, blend);
      }
    }
    if (!a.position.empty()) {
      Vector3 p = a.SamplePosition(t0) * w0;
      if (both) p += c1.curves[size_t(c)].SamplePosition(t1) * w1;
      posePosition_[b] = layer == 0 ? p + restPosition_[b] * missing : math::Lerp(posePosition_[b], p / weight, blend);
    }
  }
  return true;
}

// Builds the pose from the base layer upwards, each further layer blending over what those below
// left, and writes the transforms once at the end. A base layer without a state adds nothing to
// the sums, so its bones return to rest.
void Animator::ApplyPose() {
  const size_t n = bones_.size();
  if (n == 0) return;
  const auto& hasPosition = controller_->boneHasPosition();
  for (size_t li = 0; li < layers_.size(); ++li) {
    const LayerRun& L = layers_[li];
    const float layerWeight = li == 0 ? 1.f : L.weight;
    if (layerWeight <= 0) continue;
    if (!L.transitioning && PoseDirect(int(li), L.current, layerWeight)) continue;
    std::fill(accRotation_.begin(), accRotation_.end(), Quaternion(0, 0, 0, 0));
    std::fill(accPosition_.begin(), accPosition_.end(), Vector3(0));
    std::fill(accRotationWeight_.begin(), accRotationWeight_.end(), 0.f);
    std::fill(accPositionWeight_.begin(), accPositionWeight_.end(), 0.f);
    float blend =
        L.transitioning && L.transitionDuration > 0 ? math::Clamp01(L.transitionElapsed / L.transitionDuration) : 0.f;
    // At 0.1 s into a 0.4 s transition, the current state counts 0.75 and the next 0.25.
    Accumulate(int(li), L.current, 1 - blend);
    if (L.transitioning) Accumulate(int(li), L.next, blend);
    const auto& inMask = controller_->layers[li].boneInMask;
    for (size_t b = 0; b < n; ++b) {
      if (li == 0) {
        // The base layer writes every animated bone; what its clips leave out falls back to the rest pose.
        Quaternion rest = restRotation_[b];
        // If only the destination animates this bone and the blend is at 0.25, the rest pose
        // supplies the other 0.75, so the bone eases in instead of jumping.
        float missing = 1 - std::min(1.f, accRotationWeight_[b]);
        Quaternion q = accRotation_[b];
        if (glm::dot(q, rest) < 0) rest = -rest;
        q += rest * missing;
        float len = glm::length(q);
        poseRotation_[b] = len > 1e-6f ? q / len : restRotation_[b];
        float pw = std::min(1.f, accPositionWeight_[b]);
        posePosition_[b] = accPosition_[b] + restPosition_[b] * (1 - pw);
        continue;
      }
      if (!inMask[b]) continue;
      if (accRotationWeight_[b] > 0) {
        Quaternion q = accRotation_[b];
        float len = glm::length(q);
        if (len > 1e-6f)
          poseRotation_[b] =
              BlendRotation(poseRotation_[b], q / len, layerWeight * std::min(1.f, accRotationWeight_[b]));
      }
      if (accPositionWeight_[b] > 0) {
        // Dividing gives the mean of the samples, and the summed weight then limits the layer's
        // influence: 0.25 on a layer of weight 0.8 moves the bone 0.2 of the way.
        Vector3 p = accPosition_[b] / accPositionWeight_[b];
        posePosition_[b] = math::Lerp(posePosition_[b], p, layerWeight * std::min(1.f, accPositionWeight_[b]));
      }
    }
  }
  // Bones without a transform are passed over. One that no position curve drives has just its
  // rotation written, so its local position stays free for other code to set.
  for (size_t b = 0; b < n; ++b) {
    Transform* t = bones_[b].get();
    if (!t) continue;
    // Every pose rotation above was normalised or blended to unit length.
    if (hasPosition[b])
      t->SetLocalPositionAndUnitRotation(posePosition_[b], poseRotation_[b]);
    else
      t->SetLocalUnitRotation(poseRotation_[b]);
  }
}

}  // namespace engine
