/*
 * Builds GameObjects from JSON in two passes. The first walks the node tree, creates objects or
 * clones prefabs, and applies names, layers and transforms at once, while component fields are
 * only queued in pending_. The second, ResolveFields, reads the queued fields once the whole tree
 * exists, so a reference may point to an object that comes later in the file. The queue points
 * into the caller's JSON, which must therefore outlive the second pass. Bad input is reported
 * through ctx_ with its place in the document, and building goes on with the next member or entry.
 */
#include "platform/reflect/Hierarchy.h"

#include "platform/core/Layers.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/JsonText.h"

namespace engine {

namespace {
bool IsOneOf(const std::string& key, std::initializer_list<const char*> keys) {
  for (const char* k : keys)
    if (key == k) return true;
  return false;
}
// Join("children[0]", "name") gives "children[0].name"; at the top of the document, where place is
// empty, it gives just "name".
std::string Join(const std::string& place, const std::string& key) { return place.empty() ? key : place + "." + key; }
std::string Index(const std::string& place, size_t i) { return place + "[" + std::to_string(i) + "]"; }
// Reading a member of the wrong type must never throw out of the loader.
std::string StringOr(const Json& j, const char* key, const std::string& fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}
}  // namespace

HierarchyBuilder::HierarchyBuilder(AssetDatabase& db, Scene& scene, const std::string& file) : db_(db), scene_(scene) {
  ctx_.file = file;
  db.Bind(ctx_);
}

// Each part starts from the current local value and is set only when its JSON reads well. A bad
// "rotation" thus leaves the old rotation in place while "position" and "scale" still apply.
void HierarchyBuilder::ApplyTransform(Transform& t, const Json& j, const std::string& place) {
  if (!j.is_object()) {
    ctx_.Report(place, "expected {\"position\", \"rotation\", \"scale\"}, got " + std::string(j.type_name()));
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string where = Join(place, it.key());
    if (it.key() == "position") {
      Vector3 p = t.localPosition();
      if (ReadValue(detail::CodecFor<Vector3>(), &p, *it, ctx_, where)) t.SetLocalPosition(p);
    } else if (it.key() == "rotation") {
      Quaternion q = t.localRotation();
      if (ReadValue(detail::CodecFor<Quaternion>(), &q, *it, ctx_, where)) t.SetLocalRotation(q);
    } else if (it.key() == "scale") {
      Vector3 s = t.localScale();
      if (ReadValue(detail::CodecFor<Vector3>(), &s, *it, ctx_, where)) t.SetLocalScale(s);
    } else {
      ctx_.Report(place, "unknown transform member '" + it.key() + "'");
    }
  }
}

// Shared by plain nodes, prefab instances and overrides. Only members present in the JSON are
// touched, so an instance keeps the prefab's values for the rest.
void HierarchyBuilder::ApplyCommon(GameObject& go, const Json& node, const std::string& place) {
  if (auto it = node.find("name"); it != node.end()) {
    if (it->is_string())
      go.name = it->get<std::string>();
    else
      ctx_.Report(Join(place, "name"), "expected a string");
  }
  if (auto it = node.find("tag"); it != node.end()) {
    if (it->is_string())
      go.tag = it->get<std::string>();
    else
      ctx_.Report(Join(place, "tag"), "expected a string");
  }
  if (auto it = node.find("layer"); it != node.end()) {
    // The -1 stands for "not usable": a value that is neither integer nor string, such as true,
    // keeps it and fails the range check, just as 32 does.
    int layer = -1;
    if (it->is_number_integer()) layer = it->get<int>();
    if (it->is_string()) layer = LayerMask::NameToLayer(it->get<std::string>());
    if (layer >= 0 && layer < 32)
      go.layer = layer;
    else
      ctx_.Report(Join(place, "layer"), "expected a layer number 0..31 or a layer name, got " + DescribeJson(*it));
  }
  if (auto it = node.find("transform"); it != node.end())
    ApplyTransform(*go.transform(), *it, Join(place, "transform"));
  // Done last, so the object already has its new name, tag, layer and transform when SetActive
  // runs.
  if (auto it = node.find("active"); it != node.end()) {
    if (it->is_boolean())
      go.SetActive(it->get<bool>());
    else
      ctx_.Report(Join(place, "active"), "expected true or false");
  }
}

// Components are created in list order, but their fields wait in pending_. An entry that fails a
// check is reported and skipped without stopping the ones after it.
void HierarchyBuilder::AddComponents(GameObject& go, const Json& list, const std::string& place) {
  if (!list.is_array()) {
    ctx_.Report(place, "expected a list of components");
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& c = list[i];
    const std::string where = Index(place, i);
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      ctx_.Report(where, "expected {\"type\": name, ...fields}");
      continue;
    }
    const std::string typeName = c["type"].get<std::string>();
    const TypeInfo* type = FindType(typeName);
    if (!type) {
      ctx_.Report(where, "unknown component type '" + typeName + "'");
      continue;
    }
    // An object has its Transform from creation on, as BuildNode relies on, so the list must not
    // add another.
    if (type == &TypeOf<Transform>()) {
      ctx_.Report(where, "the Transform is set with the node's \"transform\"");
      continue;
    }
    if (!type->isComponent || !type->create) {
      ctx_.Report(where, "'" + typeName + "' is not a component type that can be created");
      continue;
    }
    Component* comp = go.AddComponent(*type);
    if (!comp) continue;
    if (auto e = c.find("enabled"); e != c.end()) {
      if (e->is_boolean())
        comp->SetEnabled(e->get<bool>());
      else
        ctx_.Report(where + ".enabled", "expected true or false");
    }
    // Stores the address of the list's own element, not a copy. The type name joins the place, so
    // a later report reads like "components[1](T).field".
    pending_.push_back({comp, &c, where + "(" + typeName + ")"});
  }
}

// An entry that is not an object makes no child, so the child order can differ from the list.
// Reported places keep the list's index.
void HierarchyBuilder::AddChildren(GameObject& go, const Json& list, const std::string& place) {
  if (!list.is_array()) {
    ctx_.Report(place, "expected a list of objects");
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) BuildNode(list[i], go.transform(), Index(place, i));
}

// Takes plain nodes only: "prefab" would be reported here as an unknown member. Unknown members
// are reported but do not stop the rest from being applied.
void HierarchyBuilder::FillNode(GameObject& go, const Json& node, const std::string& place) {
  for (auto it = node.begin(); it != node.end(); ++it)
    if (!IsOneOf(it.key(), {"name", "tag", "layer", "active", "transform", "components", "children"}))
      ctx_.Report(place, "unknown object member '" + it.key() + "'");
  ApplyCommon(go, node, place);
  if (auto it = node.find("components"); it != node.end()) AddComponents(go, *it, Join(place, "components"));
  if (auto it = node.find("children"); it != node.end()) AddChildren(go, *it, Join(place, "children"));
}

// BuildNode calls this before it adds the instance's own components and children, so paths and
// indices here see just what the prefab brought.
void HierarchyBuilder::ApplyOverrides(GameObject& instance, const Json& list, const std::string& place) {
  if (!list.is_array()) {
    ctx_.Report(place, "expected a list of overrides");
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& o = list[i];
    const std::string where = Index(place, i);
    if (!o.is_object()) {
      ctx_.Report(where, "expected an object");
      continue;
    }
    for (auto it = o.begin(); it != o.end(); ++it)
      if (!IsOneOf(it.key(), {"path", "name", "tag", "layer", "active", "transform", "component", "index", "fields"}))
        ctx_.Report(where, "unknown override member '" + it.key() + "'");
    if (o.contains("path") && !o["path"].is_string()) {
      ctx_.Report(where, "expected a \"path\" string");
      continue;
    }
    std::string path = StringOr(o, "path", "");
    Transform* t = path.empty() ? instance.transform() : instance.transform()->Find(path);
    if (!t) {
      ctx_.Report(where, "the instance has no object at path '" + path + "'");
      continue;
    }
    // Applied before the component is looked up, so a new name or transform holds even when the
    // "fields" part is then refused.
    ApplyCommon(*t->gameObject(), o, where);
    if (!o.contains("fields")) continue;
    if (!o.contains("component") || !o["component"].is_string()) {
      ctx_.Report(where, "overridden \"fields\" need the \"component\" type they belong to");
      continue;
    }
    const std::string typeName = o["component"].get<std::string>();
    const TypeInfo* type = FindType(typeName);
    if (!type) {
      ctx_.Report(where, "unknown component type '" + typeName + "'");
      continue;
    }
    // Counts only components that match the type, derived types included. With index 1, the first
    // match lowers it to 0 and the second is taken. A missing or non-integer index means the first
    // match, and a negative one finds nothing.
    int index = o.contains("index") && o["index"].is_number_integer() ? o["index"].get<int>() : 0;
    Component* found = nullptr;
    for (auto& c : t->gameObject()->components())
      if (c->GetTypeInfo().IsA(*type) && index-- == 0) {
        found = c.get();
        break;
      }
    if (!found) {
      ctx_.Report(where, "'" + path + "' has no " + typeName + " component to override");
      continue;
    }
    // Override fields are read in queue order over the values cloned from the prefab, so of two
    // valid overrides of one number the later wins.
    pending_.push_back({found, &o["fields"], where + "(" + typeName + ")"});
  }
}

// Returns null only when the node is not an object. A prefab that cannot be built still yields a
// placeholder.
GameObject* HierarchyBuilder::BuildNode(const Json& node, Transform* parent, const std::string& place) {
  if (!node.is_object()) {
    ctx_.Report(place, "expected an object node, got " + std::string(node.type_name()));
    return nullptr;
  }
  auto prefabIt = node.find("prefab");
  if (prefabIt == node.end()) {
    GameObject* go = scene_.CreateGameObject(StringOr(node, "name", "GameObject"));
    // Parenting comes before FillNode, so components are added to an object that already sits
    // below its parent. An inactive parent then keeps them from waking.
    go->transform()->SetParent(parent, false);
    FillNode(*go, node, place);
    return go;
  }

  for (auto it = node.begin(); it != node.end(); ++it)
    if (!IsOneOf(it.key(),
                 {"prefab", "name", "tag", "layer", "active", "transform", "overrides", "components", "children"}))
      ctx_.Report(place, "unknown instance member '" + it.key() + "'");
  Prefab* prefab = nullptr;
  if (prefabIt->is_string()) {
    const std::string id = prefabIt->get<std::string>();
    // A prefab that nests itself was reported by BuildPrefab.
    prefab = db_.BuildPrefab(id, ctx_.problems);
    // Only an unknown id is reported here. A known prefab that came back null goes on to the
    // placeholder without a second message.
    if (!db_.FindPrefab(id)) ctx_.Report(Join(place, "prefab"), "no prefab '" + id + "'");
  } else {
    ctx_.Report(Join(place, "prefab"), "expected a prefab id");
  }
  GameObject* go = nullptr;
  if (prefab && prefab->root()) {
    go = CloneHierarchy(*prefab->root(), scene_, parent);
  } else {
    // Keep the slot so paths and the rest of the file still line up.
    go = scene_.CreateGameObject(StringOr(node, "name", "GameObject"));
    go->transform()->SetParent(parent, false);
  }
  // Runs after cloning, so members of the instance node replace those copied from the prefab's
  // root.
  ApplyCommon(*go, node, place);
  if (auto it = node.find("overrides"); it != node.end()) ApplyOverrides(*go, *it, Join(place, "overrides"));
  if (auto it = node.find("components"); it != node.end()) AddComponents(*go, *it, Join(place, "components"));
  if (auto it = node.find("children"); it != node.end()) AddChildren(*go, *it, Join(place, "children"));
  return go;
}

// Call once the tree is built. The two lookups stay in ctx_ afterwards and hold a Ptr, so they can
// tell when the root is gone instead of using a stale reference.
void HierarchyBuilder::ResolveFields(GameObject& root, bool rootIsHolder) {
  Ptr<GameObject> rootPtr(&root);
  ctx_.findObject = [rootPtr, rootIsHolder](const std::string& path) -> GameObject* {
    GameObject* r = rootPtr.get();
    if (!r) return nullptr;
    // With a prefab, "" and "." mean its root. With a scene they give null, so the reader reports
    // that no object is there.
    if (path.empty() || path == ".") return rootIsHolder ? nullptr : r;
    Transform* t = r->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  };
  ctx_.objectPath = [rootPtr](const GameObject* go) {
    return rootPtr ? go->transform()->PathFrom(rootPtr->transform()) : go->name;
  };
  // A component that no longer exists is skipped. "type" and "enabled" were handled by
  // AddComponents, so they must not count as unknown fields.
  for (auto& p : pending_)
    if (Component* c = p.component.get()) ReadFields(*c, *p.json, ctx_, p.place, {"type", "enabled"});
  pending_.clear();
}

}  // namespace engine
