#include "platform/core/Prefab.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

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
// named an object inside the original at that object's copy. Its lists are kept
// from copy to copy (one per copy under way), so copying takes nothing from the heap.
class Recorder final : public detail::CloneRecorder {
 public:
  struct Slot {
    void* slot;
    Object* target;  // null: the slot was destroyed while copying
    void (*fix)(void*, Object*);
    size_t order;
  };
  void Record(void* slot, Object* target, void (*fix)(void*, Object*)) override {
    slots_.push_back(Slot{slot, target, fix, slots_.size()});
  }
  void Forget(void* slot) override { slots_.push_back(Slot{slot, nullptr, nullptr, slots_.size()}); }
  void Copied(const Object* original, Object* copy) { copies_.emplace_back(original, copy); }
  /// Points every slot, as it was last set, at the copy of its target.
  void FixSlots() {
    std::sort(copies_.begin(), copies_.end());
    std::sort(slots_.begin(), slots_.end(),
              [](const Slot& a, const Slot& b) { return a.slot != b.slot ? a.slot < b.slot : a.order < b.order; });
    for (size_t i = 0; i < slots_.size(); ++i) {
      const Slot& s = slots_[i];
      if ((i + 1 < slots_.size() && slots_[i + 1].slot == s.slot) || !s.target) continue;  // not its last word
      auto it = std::lower_bound(copies_.begin(), copies_.end(), std::pair<const Object*, Object*>(s.target, nullptr));
      if (it != copies_.end() && it->first == s.target) s.fix(s.slot, it->second);
    }
  }
  void Reset() {
    slots_.clear();
    copies_.clear();
  }

 private:
  std::vector<Slot> slots_;
  std::vector<std::pair<const Object*, Object*>> copies_;
};

// A recorder per copy under way: copying may start another copy once the first wakes.
class BorrowedRecorder {
 public:
  BorrowedRecorder() {
    if (depth_ == pool_.size()) pool_.push_back(std::make_unique<Recorder>());
    rec_ = pool_[depth_++].get();
    rec_->Reset();
  }
  ~BorrowedRecorder() { --depth_; }
  Recorder& operator*() const { return *rec_; }

 private:
  static inline thread_local std::vector<std::unique_ptr<Recorder>> pool_;
  static inline thread_local size_t depth_ = 0;
  Recorder* rec_;
};

GameObject* CopyNode(const GameObject& src, Scene& scene, Transform* parent, Recorder& rec, KeptCopies* kept) {
  GameObject* go = kept ? kept->NextObject(scene) : scene.CreateGameObject(src.name);
  if (kept) go->name = src.name;
  go->tag = src.tag;
  go->layer = src.layer;
  // Built under an inactive holder, so nothing wakes before the whole copy exists.
  Transform* t = go->transform();
  t->SetParent(parent, false);
  const Transform* st = src.transform();
  t->SetLocalPositionAndRotation(st->localPosition(), st->localRotation());
  t->SetLocalScale(st->localScale());
  rec.Copied(&src, go);
  rec.Copied(st, t);
  for (auto& c : src.components()) {
    if (c.get() == static_cast<const Component*>(st)) continue;
    const TypeInfo& type = c->GetTypeInfo();
    if (!type.clone) {
      LogWarning("Cannot copy component " + type.name + " of '" + src.name + "': its type has no copy");
      continue;
    }
    Component* comp = nullptr;
    if (kept) {
      comp = kept->NextComponent(*c);
    } else {
      std::unique_ptr<Object> copy = type.clone(*c);
      comp = dynamic_cast<Component*>(copy.get());
      if (!comp) continue;
      copy.release();
    }
    rec.Copied(c.get(), comp);
    go->AttachComponent(std::unique_ptr<Component>(comp));
  }
  for (int i = 0; i < st->childCount(); ++i) CopyNode(*st->GetChild(i)->gameObject(), scene, t, rec, kept);
  return go;
}

void SetActiveFlagsQuietly(GameObject* copy, const GameObject& src) {
  // Under the inactive holder, SetActive only records the flag.
  copy->SetActive(src.activeSelf());
  Transform* t = copy->transform();
  const Transform* st = src.transform();
  for (int i = 0; i < t->childCount() && i < st->childCount(); ++i)
    SetActiveFlagsQuietly(t->GetChild(i)->gameObject(), *st->GetChild(i)->gameObject());
}

// A whole copy of `original`, its references inside it pointed at the copy, still
// asleep under `holder`; built into the storage of a dead copy when one fits.
GameObject* BuildCopy(const GameObject& original, Scene& scene, GameObject* holder) {
  BorrowedRecorder rec;
  detail::CloneRecorder* outer = detail::CloneRecorder::active;
  detail::CloneRecorder::active = &*rec;
  KeptCopies& kept = scene.keptCopies();
  const bool reused = kept.Begin(original);
  GameObject* copy = CopyNode(original, scene, holder->transform(), *rec, reused ? &kept : nullptr);
  if (reused) kept.End();
  detail::CloneRecorder::active = outer;
  (*rec).FixSlots();
  (*rec).Reset();
  SetActiveFlagsQuietly(copy, original);
  KeptCopies::MarkCopy(*copy, original);
  return copy;
}

}  // namespace

GameObject* CloneHierarchy(const GameObject& original, Scene& scene, Transform* parent) {
  // Objects are created active at the root; the copy is built under an inactive
  // holder so no callback runs, then moved out of it.
  const size_t held = scene.HoldSlot();
  GameObject* holder = scene.CopyHolder();
  GameObject* copy = BuildCopy(original, scene, holder);
  copy->transform()->SetParent(parent, false);  // runs activation when the copy and parent are active
  scene.ReturnCopyHolder(holder);
  scene.FreeSlot(held);
  return copy;
}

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
  copy->name.assign(original.name).append("(Clone)");  // into the kept name's room
  return copy;
}

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  Scene* scene = parent ? parent->gameObject()->scene() : original.scene();
  if (!scene || !scene->runsLifecycle()) scene = Scene::Active();
  if (!scene) return nullptr;
  // Place the copy before it wakes, so Awake and OnEnable see their real pose.
  const size_t placing = scene->HoldSlot(), held = scene->HoldSlot();
  GameObject* holder = scene->CopyHolder();
  GameObject* copy = BuildCopy(original, *scene, holder);
  scene->FreeSlot(held);
  copy->transform()->SetPositionAndRotation(position, rotation);
  copy->name.assign(original.name).append("(Clone)");
  copy->transform()->SetParent(parent, true);
  scene->ReturnCopyHolder(holder);
  scene->FreeSlot(placing);
  return copy;
}

}  // namespace engine
