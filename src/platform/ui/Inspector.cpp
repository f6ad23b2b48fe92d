/*
 * Draws the inspector in immediate mode: every frame the window walks the scene tree, where a
 * click sets the selection, and then draws a panel for each component of the selected object. A
 * panel prefers the installed field editor and falls back to the hand-written editors in
 * EngineFields when that editor is absent or draws nothing. Edits go straight to the live objects,
 * through setters where the state is private, so no copy of the scene is kept between frames.
 */
#include "platform/ui/Inspector.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/Type.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace engine {

namespace {
FieldEditor& Editor() {
  // Created on first use, so installing an editor during static initialisation works whatever the
  // order of the source files. It stays empty until then, which is why callers test it before
  // calling.
  static FieldEditor editor;
  return editor;
}

// ImGui gets the address of x and reads y as the next float, so the members must stay adjacent and
// in this order. The result is true only in a frame that changes the value.
bool EditVec2(const char* label, Vector2& v) { return ImGui::DragFloat2(label, &v.x, 1.f); }
bool EditColor(const char* label, Color& c) { return ImGui::ColorEdit4(label, &c.r); }

void TreeNode(Transform* t, Ptr<GameObject>& selected) {
  GameObject* go = t->gameObject();
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (t->childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected.get() == go) flags |= ImGuiTreeNodeFlags_Selected;
  if (!go->activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.6f, 0.6f, 0.6f, 1.f));
  // The instance id identifies the node, so objects that share a name still open and close
  // separately.
  bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<intptr_t>(go->GetInstanceID())), flags, "%s",
                                go->name.c_str());
  if (!go->activeInHierarchy()) ImGui::PopStyleColor();
  // Refers to the last item submitted, so it has to come before the children are drawn.
  if (ImGui::IsItemClicked()) selected = go;
  // TreeNodeEx pushes onto the ID stack only when it returns true, so TreePop belongs inside this
  // branch.
  if (open) {
    for (int i = 0; i < t->childCount(); ++i) TreeNode(t->GetChild(i), selected);
    ImGui::TreePop();
  }
}

// Editors for the engine's own types whose state sits behind accessors.
void EngineFields(Component& c) {
  if (auto* t = dynamic_cast<Transform*>(&c)) {
    // The widgets edit local copies, and a setter runs only after a change, so merely showing a
    // Transform does not write to it.
    Vector3 p = t->localPosition(), e = t->localEulerAngles(), s = t->localScale();
    if (ImGui::DragFloat3("position", &p.x, 0.1f)) t->SetLocalPosition(p);
    if (ImGui::DragFloat3("rotation", &e.x, 1.f)) t->SetLocalEulerAngles(e);
    if (ImGui::DragFloat3("scale", &s.x, 0.01f)) t->SetLocalScale(s);
  } else if (auto* rt = dynamic_cast<RectTransform*>(&c)) {
    Vector2 ap = rt->anchoredPosition();
    EditVec2("anchorMin", rt->anchorMin);
    EditVec2("anchorMax", rt->anchorMax);
    EditVec2("pivot", rt->pivot);
    if (EditVec2("anchoredPosition", ap)) rt->SetAnchoredPosition(ap);
    EditVec2("sizeDelta", rt->sizeDelta);
  } else if (auto* canvas = dynamic_cast<Canvas*>(&c)) {
    ImGui::InputInt("sortingOrder", &canvas->sortingOrder);
  }
  // Not part of the chain above, because the checks overlap: an Image is also a Graphic and shows
  // colour and raycastTarget here, then fillAmount below.
  if (auto* g = dynamic_cast<Graphic*>(&c)) {
    EditColor("color", g->color);
    ImGui::Checkbox("raycastTarget", &g->raycastTarget);
  }
  if (auto* img = dynamic_cast<Image*>(&c)) ImGui::SliderFloat("fillAmount", &img->fillAmount, 0.f, 1.f);
  if (auto* text = dynamic_cast<Text*>(&c)) {
    ImGui::InputTextMultiline("text", &text->text, ImVec2(0, 60));
    ImGui::DragFloat("fontSize", &text->fontSize, 0.5f, 1.f, 400.f);
  }
  if (auto* sel = dynamic_cast<Selectable*>(&c)) ImGui::Checkbox("interactable", &sel->interactable);
  if (auto* slider = dynamic_cast<Slider*>(&c)) {
    float v = slider->value();
    if (ImGui::SliderFloat("value", &v, slider->minValue, slider->maxValue)) slider->SetValue(v);
  }
  if (auto* toggle = dynamic_cast<Toggle*>(&c)) {
    bool on = toggle->isOn();
    if (ImGui::Checkbox("isOn", &on)) toggle->SetIsOn(on);
  }
  if (auto* stick = dynamic_cast<Joystick*>(&c))
    ImGui::Text("Direction %.2f %.2f", stick->Horizontal(), stick->Vertical());
}

void ComponentPanel(Component& c, int index) {
  // Labels such as "enabled" repeat in each panel; the index keeps their ImGui ids apart.
  ImGui::PushID(index);
  const TypeInfo& type = c.GetTypeInfo();
  bool open = ImGui::CollapsingHeader(type.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
  if (open) {
    if (!dynamic_cast<Transform*>(&c)) {
      bool enabled = c.enabled();
      if (ImGui::Checkbox("enabled", &enabled)) c.SetEnabled(enabled);
    }
    // Reflected fields when the type declares them; the built-in editors for the
    // engine's own state otherwise (the Transform's sits behind accessors).
    const bool reflected = !dynamic_cast<Transform*>(&c) && Editor() && Editor()(c);
    // The fallback also lists the names of declared fields, from the component's own type up
    // through its bases, as read-only text.
    if (!reflected) {
      EngineFields(c);
      for (const TypeInfo* t = &type; t; t = t->base)
        for (const auto& f : t->fields) ImGui::BulletText("%s", f->name.c_str());
    }
    // Raw edits of a slider's value or a toggle's state also move what shows it.
    if (auto* slider = dynamic_cast<Slider*>(&c); slider && reflected) slider->SetValueWithoutNotify(slider->value());
    if (auto* toggle = dynamic_cast<Toggle*>(&c); toggle && reflected) toggle->SetIsOnWithoutNotify(toggle->isOn());
  }
  ImGui::PopID();
}
}  // namespace

void SetInspectorFieldEditor(FieldEditor editor) { Editor() = std::move(editor); }

void InspectorWindow::Draw(Scene* scene, bool* open) {
  ImGui::SetNextWindowSize(ImVec2(420, 560), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  // ImGui requires End even when Begin returns false for a collapsed window, so each early return
  // calls it.
  if (!ImGui::Begin("Inspector", open)) {
    ImGui::End();
    return;
  }
  if (!scene) {
    ImGui::TextUnformatted("No scene");
    ImGui::End();
    return;
  }
  ImGui::Text("Scene %s, %zu objects", scene->name().c_str(), scene->objectCount());
  ImGui::BeginChild("tree", ImVec2(0, 200), true);
  // Drawn before the fields, so a click shows the new selection's components in the same frame.
  for (GameObject* root : scene->RootObjects()) TreeNode(root->transform(), selected);
  ImGui::EndChild();
  if (GameObject* go = selected.get()) {
    ImGui::InputText("name", &go->name);
    std::string tag = go->tag;
    if (ImGui::InputText("tag", &tag)) go->tag = tag;  // through the tag, so the scene's index follows
    ImGui::SliderInt("layer", &go->layer, 0, 31);
    // The object's own flag, which can be on while an inactive parent keeps the object inactive
    // and grey in the tree.
    bool active = go->activeSelf();
    if (ImGui::Checkbox("active", &active)) go->SetActive(active);
    int index = 0;
    for (auto& c : go->components()) ComponentPanel(*c, index++);
  }
  ImGui::End();
}

}  // namespace engine
