// The inspector's editors for reflected fields: one ImGui control per field
// kind, lists and records as collapsible groups, references shown by name.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

#include "platform/core/Component.h"
#include "platform/core/DataAsset.h"
#include "platform/core/GameObject.h"
#include "platform/reflect/Field.h"

namespace engine {

namespace {

// Builds the text for a reference. Null gives "(none)", and a component gives its object's name
// plus its own type, such as "Shop (Button)". The component case dereferences gameObject(), so the
// component must be attached to an object.
std::string NameOf(Object* o) {
  if (!o) return "(none)";
  if (auto* go = dynamic_cast<GameObject*>(o)) return go->name;
  if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject()->name + " (" + c->GetTypeInfo().name + ")";
  if (auto* asset = dynamic_cast<DataAsset*>(o)) return asset->name;
  return "(object)";
}

// Declared ahead because the two functions recurse into each other: a record's Value calls Fields,
// which calls Value for its members.
void Value(const char* label, const Codec& codec, void* v);

// Draws a record's members in place. Entries that are not a Field are skipped, as they have no
// codec or address to edit.
void Fields(const std::vector<std::unique_ptr<FieldInfo>>& fields, void* owner) {
  for (const auto& info : fields)
    if (auto* f = dynamic_cast<const Field*>(info.get())) Value(f->name.c_str(), *f->codec, f->Address(owner));
}

// Edits the value at `v` directly. The casts are unchecked, so codec.kind must match the type
// really stored there. Cases leave by break, never by return, so that the PopID at the end
// balances this PushID.
void Value(const char* label, const Codec& codec, void* v) {
  ImGui::PushID(label);
  switch (codec.kind) {
    case FieldKind::Bool:
      ImGui::Checkbox(label, static_cast<bool*>(v));
      break;
    case FieldKind::Int:
      ImGui::InputInt(label, static_cast<int*>(v));
      break;
    case FieldKind::Float:
      ImGui::DragFloat(label, static_cast<float*>(v), 0.01f);
      break;
    case FieldKind::String:
      ImGui::InputText(label, static_cast<std::string*>(v));
      break;
    case FieldKind::Vector2:
      // ImGui writes two consecutive floats starting at x, so y must directly follow x in memory;
      // the Vector3 and Color cases rely on the same layout.
      ImGui::DragFloat2(label, &static_cast<Vector2*>(v)->x, 0.1f);
      break;
    case FieldKind::Vector3:
      ImGui::DragFloat3(label, &static_cast<Vector3*>(v)->x, 0.1f);
      break;
    case FieldKind::Quaternion: {
      // Edited as Euler angles; the stored rotation stays a normalised quaternion.
      auto* q = static_cast<Quaternion*>(v);
      Vector3 euler = glm::degrees(glm::eulerAngles(*q));
      // Written back only on an edit, so merely showing a rotation does not change it through the
      // conversion to degrees and back.
      if (ImGui::DragFloat3(label, &euler.x, 1.f)) *q = Quaternion(glm::radians(euler));
      break;
    }
    case FieldKind::Color:
      ImGui::ColorEdit4(label, &static_cast<Color*>(v)->r);
      break;
    case FieldKind::Enum: {
      const auto& e = static_cast<const EnumCodec&>(codec);
      int current = e.Get(v);
      // The number itself is the fallback text: a stored 7 with names only for 0 and 1 shows as
      // "7".
      std::string shown = std::to_string(current);
      for (const auto& [name, value] : e.names())
        if (value == current) shown = name;
      if (ImGui::BeginCombo(label, shown.c_str())) {
        for (const auto& [name, value] : e.names())
          if (ImGui::Selectable(name.c_str(), value == current)) e.Set(v, value);
        ImGui::EndCombo();
      }
      break;
    }
    case FieldKind::List: {
      const auto& list = static_cast<const ListCodec&>(codec);
      size_t n = list.Size(v);
      // The label is the node's ID and the format only its text, so the node stays open when the
      // count changes.
      if (ImGui::TreeNode(label, "%s [%zu]", label, n)) {
        // The index serves as label and ID, which keeps elements of one list apart. Elements are
        // edited in place; none are added or removed.
        for (size_t i = 0; i < n; ++i) Value(std::to_string(i).c_str(), list.element, list.At(v, i));
        ImGui::TreePop();
      }
      break;
    }
    case FieldKind::Record:
      if (ImGui::TreeNode(label)) {
        Fields(static_cast<const RecordCodec&>(codec).record.fields, v);
        ImGui::TreePop();
      }
      break;
    case FieldKind::AssetRef:
      // References are display only. The name goes through "%s", so a percent sign in it is not
      // read as a format.
      ImGui::LabelText(label, "%s", NameOf(static_cast<const AssetRefCodec&>(codec).Get(v)).c_str());
      break;
    case FieldKind::ObjectRef:
      ImGui::LabelText(label, "%s", NameOf(static_cast<const ObjectRefCodec&>(codec).Get(v)).c_str());
      break;
    case FieldKind::PrefabRef:
      ImGui::LabelText(label, "%s", static_cast<const PrefabRefCodec&>(codec).Get(v) ? "(prefab)" : "(none)");
      break;
    case FieldKind::Response: {
      const auto& calls = static_cast<const ResponseCodec&>(codec).Calls(v);
      if (ImGui::TreeNode(label, "%s (%zu calls)", label, calls.size())) {
        // A line reads target, component, method, for example "Player
        // ComboTextHandler.AddToCombo".
        for (const PersistentCall& call : calls)
          ImGui::BulletText("%s %s.%s", NameOf(call.target.get()).c_str(), call.component.c_str(), call.method.c_str());
        ImGui::TreePop();
      }
      break;
    }
  }
  ImGui::PopID();
}

}  // namespace

/// Draws editors for every reflected field of `component`, bases first; false
/// when its type declares none.
bool DrawReflectedFields(Component& component) {
  std::vector<const Field*> fields = AllFields(component.GetTypeInfo());
  // Component fields go through OwnerOf before Address, whereas record members in Fields take the
  // record's own address.
  for (const Field* f : fields) Value(f->name.c_str(), *f->codec, f->Address(f->OwnerOf(component)));
  return !fields.empty();
}

}  // namespace engine
