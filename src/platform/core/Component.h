// Component: the base of every behaviour on a scene object.
//
// Lifecycle, per component, in this order (the Scene's scheduler enforces it):
//   Awake      once, when its object is first active in the hierarchy (even if disabled)
//   OnEnable   whenever it becomes enabled and active
//   Start      once, before its first FixedUpdate or Update, only when enabled
//   FixedUpdate / Update / LateUpdate   each frame, while enabled and active
//   OnDisable  when it stops being enabled and active
//   OnDestroy  when destroyed (only if it ever woke)
// Only types whose class overrides Update/FixedUpdate/LateUpdate are called for
// them; overrides must be public so the type system can see them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Type.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  /// Copies keep `enabled` and the fields of subclasses, never the lifecycle state.
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  /// The object's name (components have no name of their own).
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  /// Enabling runs OnEnable (and later Start) when the object is active; disabling runs OnDisable.
  void SetEnabled(bool enabled);
  /// True while enabled and its object is active in the hierarchy.
  bool isActiveAndEnabled() const { return live_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // --- lifecycle (override publicly) ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  /// The app was paused (true) or resumed (false).
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationQuit() {}

  // --- physics notifications (sent by the physics service after each step) ---
  virtual void OnTriggerEnter(Collider* other) { (void)other; }
  virtual void OnTriggerStay(Collider* other) { (void)other; }
  virtual void OnTriggerExit(Collider* other) { (void)other; }
  virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
  virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
  virtual void OnCollisionExit(const Collision& collision) { (void)collision; }

  // --- timed routines and delayed calls ---
  /// Runs `routine` at once up to its first wait, then between frames. Ends when
  /// this component is destroyed or its object deactivated (not when only disabled).
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(Coroutine handle);
  void StopAllCoroutines();
  /// Calls registered method `method` after `seconds` of scaled time. Keeps
  /// running while the object is inactive; ends when this component is destroyed.
  void Invoke(std::string_view method, float seconds);
  /// Calls it after `first` seconds, then every `rate` seconds (rate <= 0: once).
  void InvokeRepeating(std::string_view method, float first, float rate);
  /// Cancels every delayed call of this component, or only those of `method`.
  void CancelInvoke();
  void CancelInvoke(const std::string& method);
  bool IsInvoking(const std::string& method) const;

 private:
  friend class GameObject;
  friend class Scene;
  friend class RoutineScheduler;

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyRequested_ = false;
  int updateIndex_[3] = {-1, -1, -1};  // slots in the scene's FixedUpdate/Update/LateUpdate lists
  int runningRoutines_ = 0;
};

/// A component of a running scene that the engine calls for nothing but its lifecycle;
/// handy for tests and for objects that only hold data.
class Behaviour : public Component {};

}  // namespace engine
