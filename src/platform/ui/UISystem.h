// UISystem: lays out, routes pointers to and draws every canvas of the running
// scene, and owns the Dear ImGui context the widgets draw with.
//
// Frame work: in PollInput (after the InputSystem applied the frame's events)
// it lays the canvases out and routes the frame's mouse and touch events; in
// Render at kDrawOrder it lays out again, builds the ImGui draw lists (canvases
// by sortingOrder, widgets in hierarchy order, the developer inspector on top)
// and hands them to the presenter, if a window back end installed one.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Rect.h"

struct ImDrawData;
struct ImGuiContext;
struct ImFont;

namespace engine {

class Engine;
class Graphic;
class PointerHandler;
class Canvas;
class GameObject;
class Selectable;
struct InputEvent;

class UISystem {
 public:
  static constexpr int kRouteOrder = 60;  ///< PollInput, after input is applied (50)
  static constexpr int kDrawOrder = 100;  ///< Render, after the 3D pass (0), before the swap (1000)

  struct Options {
    /// TrueType font; empty looks for DejaVuSans in the build's assets.
    std::string fontPath;
    /// Build draw lists each frame (headless runs can skip them).
    bool draw = true;
  };

  explicit UISystem(Engine& engine);
  UISystem(Engine& engine, Options options);
  ~UISystem();
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  static UISystem* Get();

  /// Lays out every canvas now (done each frame; call after building widgets
  /// in code when positions are read before the next frame).
  void Layout();
  /// Graphics that take hits under a window point, topmost first.
  std::vector<Graphic*> RaycastAll(Vector2 screenPoint);
  /// The handler a press at this point would go to, or null.
  PointerHandler* HandlerAt(Vector2 screenPoint);
  /// Handler held by a pointer (-1 the mouse, else a finger id), or null.
  PointerHandler* PressedBy(int pointerId) const;

  /// Receives each frame's draw data (the GL back end draws it).
  void SetPresenter(std::function<void(ImDrawData*)> presenter) { presenter_ = std::move(presenter); }
  /// The last frame's draw data (null before the first drawn frame).
  ImDrawData* drawData() const;
  ImGuiContext* imguiContext() const { return context_; }
  /// False when the UI font could not be loaded (ImGui's built-in font is used).
  bool fontLoaded() const { return fontLoaded_; }

  /// The developer inspector (F1 toggles it).
  bool inspectorVisible = false;
  /// Shows `object`'s components in the inspector (null clears the selection).
  void Inspect(GameObject* object);

  struct PointerState;

 private:
  struct Item {
    Graphic* graphic;
    bool clipped;
    Rect clip;
  };
  void Route();
  void Draw();
  void LoadFont(const std::string& path);
  void BuildItems();
  /// The live root canvases in drawing order (refills roots_).
  const std::vector<Canvas*>& RootCanvases();
  void Press(int id, Vector2 p);
  void Move(int id, Vector2 p);
  void Release(int id, Vector2 p);
  void FeedImGuiInput();

  Engine& engine_;
  Options options_;
  int routeId_ = 0, drawId_ = 0;
  UISystem* previous_ = nullptr;
  ImGuiContext* context_ = nullptr;
  ImFont* font_ = nullptr;
  bool fontLoaded_ = false;
  bool drawn_ = false;
  std::vector<Item> items_;
  std::vector<Canvas*> roots_;
  std::vector<Selectable*> selectables_;  // on the canvases' active objects, found by BuildItems
  // Held pointers by id, and the states of released ones kept for the next press:
  // a tap allocates nothing once as many fingers as ever were down at once have been.
  std::vector<std::pair<int, std::unique_ptr<PointerState>>> pointers_;
  std::vector<std::unique_ptr<PointerState>> spareStates_;
  std::vector<Graphic*> hits_;  // RaycastInto's answer, kept between calls
  std::vector<std::pair<int, Vector2>> releasing_;
  std::vector<std::pair<int, std::unique_ptr<PointerState>>>::iterator FindPointer(int id);
  /// RaycastAll into hits_.
  const std::vector<Graphic*>& RaycastInto(Vector2 screenPoint);
  std::function<void(ImDrawData*)> presenter_;
  struct InspectorState;
  std::unique_ptr<InspectorState> inspector_;
};

/// Registers the UI widget types and their named methods.
void RegisterUITypes();
/// Declares the widgets' data fields (anchors, colours, fills, response lists...)
/// for loading and the inspector; defined where field reflection is available.
void RegisterUIFields();

}  // namespace engine
