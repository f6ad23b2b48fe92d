// Prefabs: template hierarchies kept outside every running scene, and copies of them.
#pragma once

#include <functional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace engine {

/// The scene that holds prefab templates; it never runs the lifecycle.
Scene& TemplateStore();

class Prefab {
 public:
  /// An empty template named `name`, to be filled by its builder.
  explicit Prefab(std::string name);
  /// A template built by code: `build` receives the template root.
  Prefab(std::string name, const std::function<void(GameObject& root)>& build);
  ~Prefab();
  Prefab(const Prefab&) = delete;
  Prefab& operator=(const Prefab&) = delete;

  /// The template root; edit it to change every later copy.
  GameObject* root() const { return root_.get(); }
  const std::string& name() const { return root_->name; }

 private:
  Ptr<GameObject> root_;
};

/// Copies the template into the active scene at its own pose; callbacks run before it returns.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
/// Copies a live object (and its children) into its own scene, or under `parent`.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

/// Copies `original` into `scene` under `parent` without running any callback (loaders use it).
GameObject* CloneHierarchy(const GameObject& original, Scene& scene, Transform* parent);

}  // namespace engine
