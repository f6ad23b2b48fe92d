// Scene: owns scene objects and runs the component lifecycle.
//
// The one scheduler of the lifecycle lives here. Structural changes requested
// while a pass runs (destroy, components added or enabled mid-pass) are safe:
// lists are walked by index, removals leave holes that are compacted after the
// pass, and destroys take effect at the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/KeptCopies.h"
#include "platform/core/RoutineScheduler.h"

namespace engine {

class Scene {
 public:
  /// A scene that runs the lifecycle, or a store of templates (prefabs) that never does.
  explicit Scene(std::string name = "Scene", bool runsLifecycle = true);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex = -1;
  bool runsLifecycle() const { return runsLifecycle_; }

  /// The scene the frame loop runs (objects created without a scene go here).
  static Scene* Active();
  static void SetActive(Scene* scene);

  /// Creates an object at the root (active; callbacks run when it gets components).
  GameObject* CreateGameObject(const std::string& name = "GameObject");
  /// Every live object, roots and children, in creation order of their slots.
  std::vector<GameObject*> AllObjects() const;
  std::vector<GameObject*> RootObjects() const;
  size_t objectCount() const { return liveObjects_; }

  /// First active object with this name in the active scene.
  static GameObject* Find(const std::string& name);
  /// First live, active component of type T in the active scene.
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false);
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
  /// The same into `out` (cleared first), so a caller that asks every frame allocates nothing.
  template <class T>
  static void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false);
  /// Every object tagged `tag` that is active in the hierarchy.
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
  /// The same into `out` (cleared first), so a caller that asks every frame allocates nothing.
  static void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out);

  // --- driven by the frame loop ---
  void RunPendingStarts();
  bool hasPendingStarts() const { return !pendingStarts_.empty(); }
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  RoutineScheduler& routines() { return routines_; }
  /// Carries out pending destroys and frees destroyed objects.
  void EndOfFrame();
  /// Destroys everything (OnDisable, OnDestroy); used when the scene is unloaded.
  void Clear();
  /// Sends OnApplicationPause to every live component.
  void BroadcastApplicationPause(bool paused);
  void BroadcastApplicationQuit();

  // --- used by GameObject, Component and the loaders ---
  void ActivateHierarchy(GameObject* root);
  void DeactivateHierarchy(GameObject* root);
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void OnComponentAttached(Component* c);
  void RequestDestroy(Object* target);
  /// A live object's tag changed from `old` (GameObject's tag calls it).
  void Retag(GameObject* go, const std::string& old);
  void DestroyNow(Object* target);
  /// An inactive object outside the scene's lists, for copies to be built under before they wake
  /// (a new one when a copy is already being built there).
  GameObject* CopyHolder();
  /// Gives back a holder from CopyHolder.
  void ReturnCopyHolder(GameObject* holder);
  /// Takes the slot a new object would take, and gives it back: a copy's holder takes one
  /// while the copy is made, so copies (and what their waking creates) take the slots, and
  /// keep the order of scans, that they always took.
  size_t HoldSlot();
  void FreeSlot(size_t slot);
  /// The storage of destroyed copies, to build their originals' next copies into.
  KeptCopies& keptCopies() { return kept_; }

 private:
  friend class KeptCopies;
  GameObject* Place(std::unique_ptr<GameObject> go);
  /// Puts a kept object back as a new root, as CreateGameObject would a new one.
  GameObject* AdoptKept(std::unique_ptr<GameObject> go);
  enum List { kFixed = 0, kUpdate = 1, kLate = 2 };
  void AddToLists(Component* c);
  void RemoveFromLists(Component* c);
  void RunList(List list);
  void Compact(List list);
  void DestroyObjectNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void Release(GameObject* go);

  std::string name_;
  bool runsLifecycle_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // slots; null after release
  size_t liveObjects_ = 0;
  std::vector<size_t> freeSlots_;
  // Tagged objects by tag, each list in slot order (the order a scan would find
  // them); untagged objects are not listed.
  std::unordered_map<std::string, std::vector<GameObject*>> tagged_;
  void Untag(GameObject* go, const std::string& tag);
  std::vector<Component*> lists_[3];
  bool listDirty_[3] = {false, false, false};
  int listDepth_[3] = {0, 0, 0};
  std::vector<Ptr<Component>> pendingStarts_;
  std::vector<Ptr<Object>> pendingDestroys_;
  std::vector<std::unique_ptr<Object>> graveyard_;
  // Destroyed copies in the graveyard, to be kept at the end of the frame instead of freed.
  struct DeadCopy {
    int64_t original;
    size_t first, count;
  };
  std::vector<DeadCopy> deadCopies_;
  KeptCopies kept_;
  std::unique_ptr<GameObject> copyHolder_;
  // Reused work lists for (possibly nested) activation walks, so spawning from a pool allocates nothing.
  std::vector<std::unique_ptr<std::vector<GameObject*>>> scratch_;
  size_t scratchDepth_ = 0;
  std::vector<GameObject*>& BorrowScratch();
  void ReturnScratch() { --scratchDepth_; }  // destroyed, freed at the end of the frame
  RoutineScheduler routines_;
};

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) {
  Scene* s = Active();
  if (!s) return nullptr;
  for (auto& go : s->objects_) {
    if (!go || go->isDestroyRequested() || (!includeInactive && !go->activeInHierarchy())) continue;
    if (T* t = go->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  FindObjectsOfType(out, includeInactive);
  return out;
}

template <class T>
void Scene::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) {
  out.clear();
  Scene* s = Active();
  if (!s) return;
  for (auto& go : s->objects_) {
    if (!go || go->isDestroyRequested() || (!includeInactive && !go->activeInHierarchy())) continue;
    for (auto& c : go->components())
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) out.push_back(t);
  }
}

/// Destroys an object or component at the end of the frame (after `delay` scaled seconds when given).
void Destroy(Object* target, float delay = 0.f);
/// Destroys at once (OnDisable, OnDestroy now; memory freed at the end of the frame).
void DestroyImmediate(Object* target);

}  // namespace engine
