// GameObject: a named, tagged, layered node of a scene with a Transform and an
// ordered list of components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Tag.h"
#include "platform/core/Type.h"

namespace engine {

class Scene;
class Transform;

class GameObject final : public Object {
 public:
  /// Creates an active object at the root of the active scene.
  static GameObject* Create(const std::string& name = "GameObject");
  /// Creates an active object as a child of `parent` (in the parent's scene).
  static GameObject* Create(const std::string& name, Transform* parent);

  ~GameObject() override;
  GameObject(const GameObject&) = delete;  // copy with Instantiate
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  /// Set like a string ("Enemy"); the scene indexes objects by it.
  Tag tag{this};
  /// 0..31; physics masks and the collision matrix read it.
  int layer = 0;

  bool activeSelf() const { return activeSelf_; }
  /// True when it and all its ancestors are active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activation runs Awake/OnEnable below it (parents first); deactivation runs
  /// OnDisable and ends the timed routines of its components.
  void SetActive(bool active);
  /// Takes a view: a tag longer than a short string would otherwise be copied to the heap per call.
  bool CompareTag(std::string_view t) const { return tag == t; }

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  bool isDestroyRequested() const { return destroyRequested_; }

  /// Adds a component; on an active object its Awake and OnEnable run before this returns.
  template <class T>
  T* AddComponent() {
    auto c = std::make_unique<T>();
    c->BindType(TypeOf<T>());
    return static_cast<T*>(AttachComponent(std::move(c)));
  }
  /// Adds a component of a registered type; null when the type cannot be created.
  Component* AddComponent(const TypeInfo& type);
  /// Takes ownership of a ready-made component (its type must be bound).
  Component* AttachComponent(std::unique_ptr<Component> component);

  /// First component that is (or derives from) T, live or not.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) out.push_back(t);
    return out;
  }
  /// Searches itself, then its descendants depth-first; inactive objects only with includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  /// The same into `out` (emptied first), so a caller that searches often can keep one list.
  template <class T>
  void GetComponentsInChildren(bool includeInactive, std::vector<T*>& out) const {
    out.clear();
    CollectInChildren<T>(includeInactive, out);
  }
  /// The same search for a registered type (or one derived from it), for code that cannot name
  /// the class; it builds no list on the way.
  Component* GetComponentInChildren(const TypeInfo& type, bool includeInactive = false) const;
  /// Searches itself, then its ancestors.
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// Whether a component here handles trigger (or collision) messages: the physics step
  /// passes by the many objects that hear none without looking at their components.
  bool hearsTriggers() const { return triggerHandlers_ > 0; }
  bool hearsCollisions() const { return collisionHandlers_ > 0; }

  /// Calls registered method `method` on every component that has it. Returns whether any did.
  bool SendMessage(const std::string& method, const MethodArg& arg = {});

 private:
  template <class T>
  void CollectInChildren(bool includeInactive, std::vector<T*>& out) const;
  friend class Scene;
  friend class Transform;
  friend class Component;
  friend class KeptCopies;
  GameObject(Scene* scene, std::string name);
  /// Starts a destroyed object over, as if just created, to hold a new copy (its name is the copier's).
  void Renew();

  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  void CountHandlers(const Component& c, int delta);
  int triggerHandlers_ = 0, collisionHandlers_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyRequested_ = false;
  size_t sceneIndex_ = 0;
  int64_t copyOf_ = 0;  // the original's id when this is the root of a copy
};

}  // namespace engine

#include "platform/core/Transform.h"

namespace engine {

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (int i = 0; i < transform_->childCount(); ++i)
    if (T* t = transform_->GetChild(i)->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

// Depth-first into one list: a fighter's dozens of parts cost one growing vector, not one each.
template <class T>
void GameObject::CollectInChildren(bool includeInactive, std::vector<T*>& out) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) out.push_back(t);
  for (int i = 0; i < transform_->childCount(); ++i)
    transform_->GetChild(i)->gameObject()->CollectInChildren<T>(includeInactive, out);
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren<T>(includeInactive, out);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (Transform* t = transform_; t; t = t->parent())
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_ ? gameObject_->GetComponents<T>() : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}

}  // namespace engine
