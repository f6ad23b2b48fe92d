#include "platform/core/Prefab.h"

#include <unordered_map>

#include "platform/core/Log.h"

namespace engine {

Scene& TemplateStore() {
  static Scene store("Templates", false);
  return store;
}

Prefab::Prefab(std::string name) : root_(TemplateStore().CreateGameObject(std::move(name))) {}

Prefab::Prefab(std::string name, const std::function<void(GameObject& root)>& build) : Prefab(std::move(name)) {
  build(*root_);
}

Prefab::~Prefab() {
  if (GameObject* r = root_.get()) {
    TemplateStore().DestroyNow(r);
    TemplateStore().EndOfFrame();
  }
}

namespace {

// Collects every Ptr slot created while copying, then points each one that
// named an object inside the original at that object's copy.
class Recorder final : public detail::CloneRecorder {
 public:
  struct Slot {
    Object* target;
    void (*fix)(void*, Object*);
  };
  void Record(void* slot, Object* target, void (*fix)(void*, Object*)) override { slots_[slot] = Slot{target, fix}; }
  void Forget(void* slot) override { slots_.erase(slot); }
  std::unordered_map<void*, Slot> slots_;
  std::unordered_map<const Object*, Object*> copies_;
};

GameObject* CopyNode(const GameObject& src, Scene& scene, Transform* parent, Recorder& rec) {
  GameObject* go = scene.CreateGameObject(src.name);
  go->tag = src.tag;
  go->layer = src.layer;
  // Built under an inactive holder, so nothing wakes before the whole copy exists.
  Transform* t = go->transform();
  t->SetParent(parent, false);
  const Transform* st = src.transform();
  t->SetLocalPositionAndRotation(st->localPosition(), st->localRotation());
  t->SetLocalScale(st->localScale());
  rec.copies_[&src] = go;
  rec.copies_[st] = t;
  for (auto& c : src.components()) {
    if (c.get() == static_cast<const Component*>(st)) continue;
    const TypeInfo& type = c->GetTypeInfo();
    if (!type.clone) {
      LogWarning("Cannot copy component " + type.name + " of '" + src.name + "': its type has no copy");
      continue;
    }
    std::unique_ptr<Object> copy = type.clone(*c);
    auto* comp = dynamic_cast<Component*>(copy.get());
    if (!comp) continue;
    copy.release();
    rec.copies_[c.get()] = comp;
    go->AttachComponent(std::unique_ptr<Component>(comp));
  }
  for (int i = 0; i < st->childCount(); ++i) CopyNode(*st->GetChild(i)->gameObject(), scene, t, rec);
  return go;
}

void SetActiveFlagsQuietly(GameObject* copy, const GameObject& src);

}  // namespace

GameObject* CloneHierarchy(const GameObject& original, Scene& scene, Transform* parent) {
  Recorder rec;
  // Objects are created active at the root; deactivate the copy's root while it
  // is built so no callback runs, then restore its flag.
  detail::CloneRecorder* outer = detail::CloneRecorder::active;
  detail::CloneRecorder::active = &rec;
  GameObject* holder = scene.CreateGameObject("__clone_holder");
  holder->SetActive(false);
  GameObject* copy = CopyNode(original, scene, holder->transform(), rec);
  detail::CloneRecorder::active = outer;
  for (auto& [slot, s] : rec.slots_) {
    auto it = rec.copies_.find(s.target);
    if (it != rec.copies_.end()) s.fix(slot, it->second);
  }
  SetActiveFlagsQuietly(copy, original);
  copy->transform()->SetParent(parent, false);  // runs activation when the copy and parent are active
  scene.DestroyNow(holder);
  return copy;
}

namespace {
void SetActiveFlagsQuietly(GameObject* copy, const GameObject& src) {
  // Under the inactive holder, SetActive only records the flag.
  copy->SetActive(src.activeSelf());
  Transform* t = copy->transform();
  const Transform* st = src.transform();
  for (int i = 0; i < t->childCount() && i < st->childCount(); ++i)
    SetActiveFlagsQuietly(t->GetChild(i)->gameObject(), *st->GetChild(i)->gameObject());
}
}  // namespace

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
  Scene* scene = parent ? parent->gameObject()->scene() : Scene::Active();
  if (!scene || !prefab.root()) return nullptr;
  return Instantiate(*prefab.root(), parent);
}

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  Scene* scene = parent ? parent->gameObject()->scene() : Scene::Active();
  if (!scene || !prefab.root()) return nullptr;
  return Instantiate(*prefab.root(), position, rotation, parent);
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  Scene* scene = parent ? parent->gameObject()->scene() : original.scene();
  if (!scene || !scene->runsLifecycle()) scene = Scene::Active();
  if (!scene) return nullptr;
  GameObject* copy = CloneHierarchy(original, *scene, parent);
  copy->name = original.name + "(Clone)";
  return copy;
}

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  Scene* scene = parent ? parent->gameObject()->scene() : original.scene();
  if (!scene || !scene->runsLifecycle()) scene = Scene::Active();
  if (!scene) return nullptr;
  // Place the copy before it wakes, so Awake and OnEnable see their real pose.
  GameObject* holderRoot = scene->CreateGameObject("__place_holder");
  holderRoot->SetActive(false);
  GameObject* copy = CloneHierarchy(original, *scene, holderRoot->transform());
  copy->transform()->SetPositionAndRotation(position, rotation);
  copy->name = original.name + "(Clone)";
  copy->transform()->SetParent(parent, true);
  scene->DestroyNow(holderRoot);
  return copy;
}

}  // namespace engine
