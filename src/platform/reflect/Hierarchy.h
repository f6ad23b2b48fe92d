// Building object trees (prefabs and scenes) from JSON.
//
// A node is {"name", "tag", "layer" (number or name), "active", "transform":
// {"position", "rotation" (Euler degrees or [x, y, z, w]), "scale"},
// "components": [{"type": T, "enabled": bool, ...fields}], "children": [...]}
// or a nested prefab instance {"prefab": id, "name", "transform", "active",
// "overrides": [{"path", "name", "active", "tag", "layer", "transform",
// "component", "index", "fields": {...}}], "components", "children"}.
// References inside fields are paths from the root being built ("" is the root
// of a prefab); override fields resolve from that same outer root, so a scene
// can wire a nested instance to its other objects.
#pragma once

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/reflect/Json.h"

namespace engine {

class AssetDatabase;
class Scene;

class HierarchyBuilder {
 public:
  HierarchyBuilder(AssetDatabase& db, Scene& scene, const std::string& file);

  /// Creates the node under `parent` (never woken: the parent is inactive or the scene runs no lifecycle).
  GameObject* BuildNode(const Json& node, Transform* parent, const std::string& place);
  /// Fills an existing object (a prefab's root) from a plain node.
  void FillNode(GameObject& go, const Json& node, const std::string& place);
  /// Reads every component's fields now that all objects exist. References resolve
  /// below `root`; with `rootIsHolder` the root itself cannot be referred to (scenes).
  /// `json` must still be alive.
  void ResolveFields(GameObject& root, bool rootIsHolder);

  JsonContext& context() { return ctx_; }

 private:
  struct PendingFields {
    Ptr<Component> component;
    const Json* json;
    std::string place;
  };
  void ApplyCommon(GameObject& go, const Json& node, const std::string& place);
  void ApplyTransform(Transform& t, const Json& j, const std::string& place);
  void AddComponents(GameObject& go, const Json& list, const std::string& place);
  void AddChildren(GameObject& go, const Json& list, const std::string& place);
  void ApplyOverrides(GameObject& instance, const Json& list, const std::string& place);

  AssetDatabase& db_;
  Scene& scene_;
  JsonContext ctx_;
  std::vector<PendingFields> pending_;
};

}  // namespace engine
