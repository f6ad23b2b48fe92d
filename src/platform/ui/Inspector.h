// The developer inspector: an ImGui window with the scene tree and the fields
// of the selected object's components, editable in place. Internal to the UI
// service; F1 toggles it through UISystem::inspectorVisible.
#pragma once

#include <functional>

#include "platform/core/Object.h"

namespace engine {

class Component;
class GameObject;
class Scene;

/// Draws editors for the reflected fields of a component; returns whether it
/// drew any. Installed by the reflection service (its fields carry the types).
using FieldEditor = std::function<bool(Component& component)>;
void SetInspectorFieldEditor(FieldEditor editor);

struct InspectorWindow {
  Ptr<GameObject> selected;
  /// Draws the window for `scene`; call between ImGui::NewFrame and Render.
  void Draw(Scene* scene, bool* open);
};

}  // namespace engine
