// Scenes from JSON: {"name": ..., "objects": [nodes]} (nodes as in Hierarchy.h;
// references are paths from the scene's top, "Managers/Pool").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/reflect/Json.h"

namespace engine {

class AssetDatabase;

/// A scene built from JSON whose objects have not woken yet: they wait under an
/// inactive holder until Activate, so the loader can swap the scene in first.
class BuiltScene {
 public:
  std::unique_ptr<Scene> scene;
  int problems = 0;

  /// Moves the top objects out of the holder in file order: Awake and OnEnable
  /// run now, object by object; Starts follow on the next frame. Call once the
  /// scene is the active one.
  void Activate();

 private:
  friend BuiltScene BuildScene(const Json&, AssetDatabase&, const std::string&, const std::string&);
  Ptr<GameObject> holder_;
  std::vector<Ptr<GameObject>> roots_;
};

/// Builds a scene from its parsed file; problems are reported with `file` and counted.
BuiltScene BuildScene(const Json& doc, AssetDatabase& db, const std::string& file, const std::string& name);

}  // namespace engine
