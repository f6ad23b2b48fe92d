// Scenes from JSON: {"name": ..., "objects": [nodes]} (nodes as in Hierarchy.h;
// references are paths from the scene's top, "Managers/Pool").
#pragma once

#include <cstddef>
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
  /// As Activate, a few top objects at a time: wakes them in file order while fewer
  /// than `budget` objects have woken or been made by waking ones (so at least one
  /// when `budget` is above 0), and adds that count to `*spent`. True once all are out.
  bool ActivateSome(size_t budget, size_t* spent);

 private:
  friend BuiltScene BuildScene(const Json&, AssetDatabase&, const std::string&, const std::string&);
  Ptr<GameObject> holder_;
  std::vector<Ptr<GameObject>> roots_;
  size_t nextRoot_ = 0;
};

/// Builds a scene from its parsed file; problems are reported with `file` and counted.
BuiltScene BuildScene(const Json& doc, AssetDatabase& db, const std::string& file, const std::string& name);

}  // namespace engine
