/*
 * Lays out, draws and routes input to the widgets under the root canvases, inside an ImGui context
 * of its own. The engine calls Route to turn input events into presses, moves and releases, and
 * Draw to build the frame. Both lay the trees out first, and both drawing and hit tests use the
 * list made by BuildItems: drawing reads it forwards, hit tests backwards, so the topmost graphic
 * is found first. A pointer that lands on a graphic is kept in pointers_ until its release, and
 * its moves go to the widget that accepted it.
 */
#include "platform/ui/UISystem.h"

#include <imgui.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIDraw.h"

#ifndef BRAWLER_UI_FONT
#define BRAWLER_UI_FONT "assets/ui/DejaVuSans.ttf"
#endif

namespace engine {

namespace {
// The system created last. Each one remembers its predecessor and, if still current when
// destroyed, hands the place back.
UISystem* current = nullptr;
// Screen pixels a press must travel before a button inside a scroll view gives
// the pointer up to the scroll view.
constexpr float kDragThreshold = 10.f;
// The font is baked large once and scaled down per text.
constexpr float kFontBakeSize = 48.f;
constexpr float kInspectorFontSize = 15.f;

// The overlap of two rectangles. Sizes are floored at zero for disjoint ones: spans 0..10 and
// 20..30 give x 20 and width 0, not -10.
Rect Intersect(Rect a, Rect b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return Rect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Finds the nearest active handler on the object or its ancestors, so a press on a button's label
// reaches the button. Disabled handlers are passed over, and the root canvas is the last object
// asked.
PointerHandler* HandlerAbove(GameObject* go) {
  for (Transform* t = go->transform(); t; t = t->parent()) {
    for (auto& c : t->gameObject()->components())
      if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && h->isActiveAndEnabled()) return h;
    if (t->gameObject()->GetComponent<Canvas>() && t->gameObject()->GetComponent<Canvas>()->isRootCanvas()) break;
  }
  return nullptr;
}

// Asks TakesDrag as well, so a scroll view with vertical off is skipped and an outer one can take
// the drag.
PointerHandler* DragHandlerAbove(Transform* from) {
  for (Transform* t = from; t; t = t->parent())
    for (auto& c : t->gameObject()->components())
      if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && h->isActiveAndEnabled() && h->TakesDrag()) return h;
  return nullptr;
}

// Goes from parent to child, and a group arranges its children before they are visited. Inactive
// subtrees are skipped whole. Scroll views are only collected here, for Layout to clamp
// afterwards.
void LayoutTree(Transform* t, bool isRoot, std::vector<ScrollRect*>& scrolls) {
  GameObject* go = t->gameObject();
  if (!go->activeSelf()) return;
  if (!isRoot)
    if (auto* rt = go->GetComponent<RectTransform>()) rt->ApplyLayout();
  if (auto* group = go->GetComponent<VerticalLayoutGroup>(); group && group->enabled()) group->Arrange();
  if (auto* scroll = go->GetComponent<ScrollRect>(); scroll && scroll->enabled()) scrolls.push_back(scroll);
  for (int i = 0; i < t->childCount(); ++i) LayoutTree(t->GetChild(i), false, scrolls);
}
}  // namespace

// What is remembered about a held pointer between Press and Release. The handler is empty when the
// press met no handler or was refused.
struct UISystem::PointerState {
  Ptr<PointerHandler> handler;
  Ptr<PointerHandler> dragParent;  // where the press goes once it turns into a drag
  Vector2 pressPosition{0, 0};
  Vector2 last{0, 0};
  bool inside = true;
  bool clickAllowed = true;
};

struct UISystem::InspectorState {
  InspectorWindow window;
};

UISystem::UISystem(Engine& engine) : UISystem(engine, Options{}) {}

UISystem::UISystem(Engine& engine, Options options)
    : engine_(engine), options_(std::move(options)), previous_(current), inspector_(new InspectorState) {
  current = this;
  ImGuiContext* before = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  io.LogFilename = nullptr;
  // Promises that the renderer honours vertex offsets, which lets one draw list pass 65,536
  // vertices with 16-bit indices. A presenter that ignored the offsets would draw the wrong
  // vertices.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  LoadFont(options_.fontPath.empty() ? std::string(BRAWLER_UI_FONT) : options_.fontPath);
  // Gives the current context back to whoever had it; if nobody did, this one stays current.
  if (before) ImGui::SetCurrentContext(before);
  routeId_ = engine_.AddSystem(
      FramePhase::PollInput, [this] { Route(); }, kRouteOrder);
  drawId_ = engine_.AddSystem(
      FramePhase::Render, [this] { Draw(); }, kDrawOrder);
}

UISystem::~UISystem() {
  // Both callbacks capture this, so they must be gone before the object is.
  engine_.RemoveSystem(routeId_);
  engine_.RemoveSystem(drawId_);
  if (current == this) current = previous_;
  ImGui::DestroyContext(context_);
}

UISystem* UISystem::Get() { return current; }

void UISystem::Inspect(GameObject* object) { inspector_->window.selected = object; }

// Null until a frame has been drawn. The data belongs to ImGui and holds until the next NewFrame
// on this context.
ImDrawData* UISystem::drawData() const {
  if (!drawn_) return nullptr;
  ImGuiContext* before = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  ImDrawData* data = ImGui::GetDrawData();
  ImGui::SetCurrentContext(before);
  return data;
}

// Works on the current ImGui context, so the caller must have set it. The data is checked with
// stb_truetype first, and a missing or malformed file ends in a log line and ImGui's built-in
// font.
void UISystem::LoadFont(const std::string& path) {
  ImGuiIO& io = ImGui::GetIO();
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> data;
  if (in) data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  // The size test comes first because the stb calls read the leading bytes without knowing the
  // buffer's length.
  const bool valid = data.size() > 12 && stbtt_GetFontOffsetForIndex(data.data(), 0) >= 0 &&
                     stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0));
  // Reading through istreambuf_iterator does not change the stream's state, so reaching the end of
  // the file does not make this test fail.
  if (!in) {
    Log("UI font " + path + " could not be opened: texts use the built-in font");
  } else if (!valid) {
    Log("UI font " + path + " is not a TrueType font: texts use the built-in font");
  } else {
    // ImGui takes ownership of each copy it is given.
    auto add = [&](float size) {
      // IM_ALLOC, because the atlas frees the copy with ImGui's own allocator. Each size needs its
      // own copy, or the same memory would be freed twice.
      void* copy = IM_ALLOC(data.size());
      std::copy(data.begin(), data.end(), static_cast<unsigned char*>(copy));
      return io.Fonts->AddFontFromMemoryTTF(copy, int(data.size()), size);
    };
    font_ = add(kFontBakeSize);
    // The inspector reads best at its own small size rather than scaled down.
    io.FontDefault = add(kInspectorFontSize);
  }
  if (!font_) font_ = io.Fonts->AddFontDefault();
  if (!io.FontDefault) io.FontDefault = font_;
  fontLoaded_ = valid && font_ && in;
  unsigned char* pixels;
  int w, h;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // bakes the atlas; the GL back end uploads it
}

// Returns roots_ itself, which the next call refills, so don't hold the reference across one.
const std::vector<Canvas*>& UISystem::RootCanvases() {
  roots_.clear();
  for (Canvas* c : Canvas::live())
    if (c->isRootCanvas()) roots_.push_back(c);
  // Equal orders draw in the order their objects were made, as the hierarchy lists them.
  std::sort(roots_.begin(), roots_.end(), [](Canvas* a, Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->gameObject()->GetInstanceID() < b->gameObject()->GetInstanceID();
  });
  return roots_;
}

void UISystem::Layout() {
  std::vector<ScrollRect*> scrolls;
  for (Canvas* canvas : RootCanvases()) {
    canvas->FitToScreen();
    LayoutTree(canvas->transform(), true, scrolls);
  }
  // Clamping waits until the trees are placed: a layout group inside the content can change its
  // height after the scroll view was visited.
  for (ScrollRect* s : scrolls) s->Clamp();
}

// Flattens the trees into drawing order: lower canvases first, parents before children, earlier
// siblings before later ones. The clip is passed by value, so a mask narrows its own subtree and
// leaves its siblings alone.
void UISystem::BuildItems() {
  items_.clear();
  selectables_.clear();
  struct Walker {
    std::vector<Item>& items;
    std::vector<Selectable*>& selectables;
    void Walk(Transform* t, bool clipped, Rect clip) {
      GameObject* go = t->gameObject();
      if (!go->activeSelf()) return;
      if (auto* mask = go->GetComponent<RectMask2D>(); mask && mask->enabled())
        if (auto* rt = go->GetComponent<RectTransform>()) {
          // Nested masks intersect. The separate flag tells "no mask" from an empty clip, which
          // two masks that do not overlap produce and which must hide everything below.
          clip = clipped ? Intersect(clip, rt->worldRect()) : rt->worldRect();
          clipped = true;
        }
      for (auto& c : go->components()) {
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled())
          items.push_back({g, clipped, clip});
        // Disabled selectables are collected too, so that their tint is still updated.
        if (auto* s = dynamic_cast<Selectable*>(c.get())) selectables.push_back(s);
      }
      for (int i = 0; i < t->childCount(); ++i) Walk(t->GetChild(i), clipped, clip);
    }
  } walker{items_, selectables_};
  for (Canvas* canvas : RootCanvases()) walker.Walk(canvas->transform(), false, Rect{});
}

// Returns a copy the caller may keep, whereas RaycastInto hands out hits_, which the next hit test
// overwrites.
std::vector<Graphic*> UISystem::RaycastAll(Vector2 p) { return RaycastInto(p); }

const std::vector<Graphic*>& UISystem::RaycastInto(Vector2 p) {
  // Layout and items are rebuilt for each hit test, so an event sees what earlier events of the
  // same frame moved, showed or hid.
  Layout();
  BuildItems();
  hits_.clear();
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    Graphic* g = it->graphic;
    if (!g->raycastTarget || (it->clipped && !it->clip.Contains(p))) continue;
    RectTransform* rt = g->rectTransform();
    if (rt && rt->ContainsScreenPoint(p)) hits_.push_back(g);
  }
  return hits_;
}

// Only the topmost graphic counts: a plain panel in front hides a button behind it, unless the
// panel itself sits under a handler.
PointerHandler* UISystem::HandlerAt(Vector2 p) {
  const std::vector<Graphic*>& hits = RaycastInto(p);
  return hits.empty() ? nullptr : HandlerAbove(hits.front()->gameObject());
}

std::vector<std::pair<int, std::unique_ptr<UISystem::PointerState>>>::iterator UISystem::FindPointer(int id) {
  return std::find_if(pointers_.begin(), pointers_.end(), [id](const auto& held) { return held.first == id; });
}

PointerHandler* UISystem::PressedBy(int pointerId) const {
  for (const auto& [id, state] : pointers_)
    if (id == pointerId) return state->handler.get();
  return nullptr;
}

void UISystem::Press(int id, Vector2 p) {
  if (FindPointer(id) != pointers_.end()) Release(id, p);  // a lost release: finish the old press first
  const std::vector<Graphic*>& hits = RaycastInto(p);
  // A press that meets no graphic is not recorded, so later moves and the release of this pointer
  // do nothing here.
  if (hits.empty()) return;
  std::unique_ptr<PointerState> state;
  if (spareStates_.empty()) {
    state = std::make_unique<PointerState>();
  } else {
    state = std::move(spareStates_.back());
    spareStates_.pop_back();
    *state = PointerState{};
  }
  state->pressPosition = state->last = p;
  PointerHandler* handler = HandlerAbove(hits.front()->gameObject());
  if (handler) {
    Transform* above = handler->transform()->parent();
    // A button inside a scroll view notes the scroll view as its fallback. A slider takes drags
    // itself and gets none, so dragging it does not scroll the list.
    if (!handler->TakesDrag() && above) state->dragParent = DragHandlerAbove(above);
    PointerEventData e{id, p, p, {0, 0}};
    // A disabled button refuses the press, yet dragParent stays set, so a list can still be
    // dragged by it.
    if (handler->OnPointerDown(e)) state->handler = handler;
  } else {
    state->dragParent = DragHandlerAbove(hits.front()->transform());
  }
  // Even a press on a plain graphic keeps the pointer, so it cannot reach
  // whatever lies below by sliding there.
  pointers_.emplace_back(id, std::move(state));
}

void UISystem::Move(int id, Vector2 p) {
  auto it = FindPointer(id);
  if (it == pointers_.end()) return;
  PointerState& s = *it->second;
  PointerEventData e{id, p, s.pressPosition, p - s.last};
  s.last = p;
  PointerHandler* h = s.handler.get();
  // A widget that takes drags receives each move at once, without a threshold and even outside its
  // rectangle.
  if (h && h->TakesDrag()) {
    h->OnDrag(e);
    return;
  }
  if (PointerHandler* parent = s.dragParent.get(); parent && glm::length(p - s.pressPosition) > kDragThreshold) {
    // The press becomes a scroll: the button lets go without a click.
    if (h) h->OnPointerUp(e);
    s.handler = parent;
    s.dragParent.reset();
    // The scroll view is now the handler, and a release over it would otherwise count as a click
    // on it.
    s.clickAllowed = false;
    // The whole way since the press is handed over, so the content catches up with the pointer.
    // Pressed at y 100, a move to 108 is still a press; the next to 113 starts the scroll with a
    // delta of 13, not 5.
    e.delta = p - s.pressPosition;
    parent->OnDrag(e);
    return;
  }
  if (h) {
    auto* rt = h->GetComponent<RectTransform>();
    bool inside = rt && rt->ContainsScreenPoint(p);
    // Tells the widget only when the pointer crosses its edge. A press starts as inside, so
    // sliding off a button and back gives two calls.
    if (inside != s.inside) {
      s.inside = inside;
      h->OnPointerInside(inside);
    }
  }
}

void UISystem::Release(int id, Vector2 p) {
  auto it = FindPointer(id);
  if (it == pointers_.end()) return;
  std::unique_ptr<PointerState> s = std::move(it->second);
  // Removed before any callback runs, so a handler that changes pointers_ cannot invalidate what
  // is used below.
  pointers_.erase(it);
  struct KeepForNextPress {
    std::vector<std::unique_ptr<PointerState>>& spares;
    std::unique_ptr<PointerState>& state;
    // As a destructor this returns the state for reuse on the early return as well as at the end.
    ~KeepForNextPress() { spares.push_back(std::move(state)); }
  } keep{spareStates_, s};
  PointerHandler* h = s->handler.get();
  if (!h) return;
  PointerEventData e{id, p, s->pressPosition, p - s->last};
  h->OnPointerUp(e);
  // A click needs the release to land on the handler that took the press; pressing one button and
  // releasing over another clicks neither. The handler is read again because OnPointerUp has run
  // widget code in between.
  if (s->clickAllowed && s->handler && HandlerAt(p) == s->handler.get()) s->handler->OnPointerClick(e);
}

void UISystem::Route() {
  if (InputSystem::Get() == nullptr) return;
  Layout();
  if (Input::GetKeyDown(KeyCode::F1)) inspectorVisible = !inspectorVisible;
  ImGuiContext* before = ImGui::GetCurrentContext();
  // WantCaptureMouse belongs to this context and was worked out by its last NewFrame, hence the
  // test of drawn_.
  ImGui::SetCurrentContext(context_);
  // While the pointer is over the inspector, the game does not see the mouse.
  const bool mouseForInspector = inspectorVisible && drawn_ && ImGui::GetIO().WantCaptureMouse;
  ImGui::SetCurrentContext(before);
  using K = InputEvent::Kind;
  for (const InputEvent& e : Input::frameEvents()) {
    switch (e.kind) {
      case K::MouseDown:
        // The mouse uses pointer id -1, while touches use their finger id.
        if (e.mouseButton == MouseButton::Left && !mouseForInspector) Press(-1, e.position);
        break;
      case K::MouseUp:
        // Not held back by the inspector: a press begun on a widget must end even if the pointer
        // is over the inspector by then.
        if (e.mouseButton == MouseButton::Left) Release(-1, e.position);
        break;
      case K::MouseMove:
        Move(-1, e.position);
        break;
      case K::MouseWheel:
        if (!mouseForInspector) {
          // For a wheel event, e.position carries the scroll amount, so the place to test comes
          // from the mouse position.
          const std::vector<Graphic*>& hits = RaycastInto(Input::mousePosition());
          if (!hits.empty())
            if (PointerHandler* h = DragHandlerAbove(hits.front()->transform())) h->OnScroll(e.position);
        }
        break;
      case K::TouchDown:
        Press(e.fingerId, e.position);
        break;
      case K::TouchMove:
        Move(e.fingerId, e.position);
        break;
      case K::TouchUp:
        Release(e.fingerId, e.position);
        break;
      case K::ReleaseAll: {
        // In id order, as a finger lifted first would be.
        releasing_.clear();
        // Copied first, since Release erases from pointers_ and would break a loop over it. Each
        // pointer is released where it was last seen.
        for (auto& [id, s] : pointers_) releasing_.push_back({id, s->last});
        std::sort(releasing_.begin(), releasing_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [id, at] : releasing_) Release(id, at);
        break;
      }
      default:
        break;
    }
  }
}

// Fills the current context's input and must run before NewFrame, which reads it.
void UISystem::FeedImGuiInput() {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(float(std::max(1, Screen::width)), float(std::max(1, Screen::height)));
  io.DisplayFramebufferScale = ImVec2(1.f, 1.f);  // the UI already works in pixels
  // ImGui asserts on a time step that is not positive, so a zero one is raised to a tenth of a
  // millisecond.
  io.DeltaTime = std::max(Time::unscaledDeltaTime, 1e-4f);
  if (!inspectorVisible) {
    // ImGui's way of saying there is no mouse. Clearing the buttons too keeps one held while the
    // inspector closes from staying down.
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    for (bool& down : io.MouseDown) down = false;
    return;
  }
  Vector2 m = Input::mousePosition();
  // Input has y running up and ImGui down: with a height of 600, y 150 becomes 450.
  io.MousePos = ImVec2(m.x, float(Screen::height) - m.y);
  for (int b = 0; b < 3; ++b) io.MouseDown[b] = Input::GetMouseButton(b);
  // Added, not assigned, because ImGui clears the wheel itself at the end of a frame.
  io.MouseWheel += Input::mouseScrollDelta().y;
  io.MouseWheelH += Input::mouseScrollDelta().x;
  if (!Input::inputString().empty()) io.AddInputCharactersUTF8(Input::inputString().c_str());
  // ImGui 1.86 reads keys from KeysDown indexed by KeyMap.
  static const std::pair<ImGuiKey_, KeyCode> keys[] = {{ImGuiKey_Tab, KeyCode::Tab},
                                                       {ImGuiKey_LeftArrow, KeyCode::LeftArrow},
                                                       {ImGuiKey_RightArrow, KeyCode::RightArrow},
                                                       {ImGuiKey_UpArrow, KeyCode::UpArrow},
                                                       {ImGuiKey_DownArrow, KeyCode::DownArrow},
                                                       {ImGuiKey_Home, KeyCode::Home},
                                                       {ImGuiKey_End, KeyCode::End},
                                                       {ImGuiKey_Delete, KeyCode::Delete},
                                                       {ImGuiKey_Backspace, KeyCode::Backspace},
                                                       {ImGuiKey_Enter, KeyCode::Return},
                                                       {ImGuiKey_Escape, KeyCode::Escape},
                                                       {ImGuiKey_A, KeyCode::A},
                                                       {ImGuiKey_C, KeyCode::C},
                                                       {ImGuiKey_V, KeyCode::V},
                                                       {ImGuiKey_X, KeyCode::X},
                                                       {ImGuiKey_Z, KeyCode::Z}};
  for (auto& [im, key] : keys) {
    // KeyMap points ImGui's keys at our own KeyCode numbers, so those listed must stay below the
    // size of KeysDown.
    io.KeyMap[im] = int(key);
    io.KeysDown[int(key)] = Input::GetKey(key);
  }
  io.KeyCtrl = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
  io.KeyShift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  io.KeyAlt = Input::GetKey(KeyCode::LeftAlt) || Input::GetKey(KeyCode::RightAlt);
}

void UISystem::Draw() {
  if (!options_.draw) return;
  ImGuiContext* before = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  FeedImGuiInput();
  ImGui::NewFrame();
  // Placed anew, since widgets may have changed after Route laid them out.
  Layout();
  BuildItems();
  for (Selectable* s : selectables_) s->UpdateTint();
  // The background list lies behind ImGui's windows, which keeps the inspector on top of the
  // widgets.
  ImDrawList* widgets = ImGui::GetBackgroundDrawList();
  // Widget rectangles are drawn crisp: a feathered edge would blur every panel
  // border by a pixel and double the vertices.
  widgets->Flags &= ~ImDrawListFlags_AntiAliasedFill;
  UIDrawContext ctx(widgets, font_, float(Screen::height));
  for (const Item& item : items_) {
    if (item.clipped) {
      // The upper edge is y plus height before the flip: on a screen 600 high, a clip at y 100 and
      // 200 high runs from 300 to 500 in ImGui's terms.
      ImVec2 a = ctx.ToImGui(Vector3(item.clip.x, item.clip.y + item.clip.height, 0));
      ImVec2 b = ctx.ToImGui(Vector3(item.clip.x + item.clip.width, item.clip.y, 0));
      ctx.list()->PushClipRect(a, b, true);
    }
    item.graphic->Draw(ctx);
    if (item.clipped) ctx.list()->PopClipRect();
  }
  if (inspectorVisible) inspector_->window.Draw(engine_.scene(), &inspectorVisible);
  ImGui::Render();
  drawn_ = true;
  // Runs before the former context is restored, so the presenter finds this one current.
  if (presenter_) presenter_(ImGui::GetDrawData());
  ImGui::SetCurrentContext(before);
}

}  // namespace engine
