// Sections: creation and look-up | activation | frame passes | destruction
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {
namespace {
// Stores game objects in numbered slots, switches them on and off, runs their component callbacks
// each frame and buries what is destroyed. An enabled component enters the per-frame lists and the
// start queue, and the passes skip it until RunPendingStarts has started it. Removal during a pass
// leaves holes in those lists, closed once no pass is walking them. Destroyed objects leave their
// slots for the graveyard, which holds their memory until EndOfFrame, so raw pointers held by a
// walk in progress outlive the callbacks it makes. Template scenes share the storage code but run
// no lifecycle callbacks.
Scene* activeScene = nullptr;

// Depth-first, parents before children; with `activeOnly`, inactive subtrees
// below the root are skipped (the root is the one being switched).
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out, bool activeOnly) {
  out.push_back(go);
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i) {
    GameObject* child = t->GetChild(i)->gameObject();
    if (activeOnly && !child->activeSelf()) continue;
    CollectSubtree(child, out, activeOnly);
  }
}
}  // namespace

Scene::Scene(std::string name, bool runsLifecycle) : name_(std::move(name)), runsLifecycle_(runsLifecycle) {}

// Clear runs while this scene may still be the active one, so OnDisable and OnDestroy handlers can
// still use the static look-ups. Afterwards the pointer is dropped, and those look-ups return
// nothing instead of reading a dead scene.
Scene::~Scene() {
  Clear();
  if (activeScene == this) activeScene = nullptr;
}

Scene* Scene::Active() { return activeScene; }
void Scene::SetActive(Scene* scene) { activeScene = scene; }

GameObject* Scene::CreateGameObject(const std::string& name) {
  auto go = std::unique_ptr<GameObject>(new GameObject(this, name));
  go->BindType(TypeOf<GameObject>());
  return Place(std::move(go));
}

GameObject* Scene::AdoptKept(std::unique_ptr<GameObject> go) {
  go->Renew();
  return Place(std::move(go));
}

// Takes ownership and gives the object a slot, the most recently freed one first: with slots 3 and
// then 8 freed, the next object lands in 8. The slot number decides where scans meet the object,
// so a new object can come before older ones.
GameObject* Scene::Place(std::unique_ptr<GameObject> go) {
  GameObject* raw = go.get();
  // A new root is active in the hierarchy at once; its Transform needs no callbacks.
  raw->activeInHierarchy_ = true;
  raw->transform_->awoken_ = true;
  if (!freeSlots_.empty()) {
    raw->sceneIndex_ = freeSlots_.back();
    freeSlots_.pop_back();
    objects_[raw->sceneIndex_] = std::move(go);
  } else {
    raw->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(go));
  }
  ++liveObjects_;
  return raw;
}

std::vector<GameObject*> Scene::AllObjects() const {
  std::vector<GameObject*> out;
  for (auto& go : objects_)
    if (go && !go->destroyRequested_) out.push_back(go.get());
  return out;
}

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> out;
  for (auto& go : objects_)
    if (go && !go->destroyRequested_ && !go->transform()->parent()) out.push_back(go.get());
  return out;
}

// The lowest slot wins when several active objects share the name. As slots are reused, that need
// not be the oldest object.
GameObject* Scene::Find(const std::string& name) {
  Scene* s = Active();
  if (!s) return nullptr;
  for (auto& go : s->objects_)
    if (go && !go->destroyRequested_ && go->activeInHierarchy() && go->name == name) return go.get();
  return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  FindGameObjectsWithTag(tag, out);
  return out;
}

void Scene::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) {
  out.clear();
  Scene* s = Active();
  if (!s) return;
  // Untagged objects have no entry in tagged_, so this one tag needs a full scan of the slots.
  if (tag == Tag::kUntagged) {
    for (auto& go : s->objects_)
      if (go && !go->destroyRequested_ && go->activeInHierarchy() && go->tag == tag) out.push_back(go.get());
    return;
  }
  auto it = s->tagged_.find(std::string(tag));
  if (it == s->tagged_.end()) return;
  // Objects stay listed under their tag until Release, so ones in the middle of being destroyed
  // must be filtered out here.
  for (GameObject* go : it->second)
    if (!go->destroyRequested_ && go->activeInHierarchy()) out.push_back(go);
}

void Scene::Retag(GameObject* go, const std::string& old) {
  if (go->sceneIndex_ >= objects_.size() || objects_[go->sceneIndex_].get() != go) return;  // not (or no longer) held
  if (old != Tag::kUntagged) Untag(go, old);
  if (go->tag == Tag::kUntagged) return;
  auto& list = tagged_[go->tag.str()];
  // Keeps the list sorted by slot, so a tag look-up gives the order a full scan would. With slots
  // 2 and 7 listed, an object in slot 5 goes between them.
  auto at = std::lower_bound(list.begin(), list.end(), go,
                             [](const GameObject* a, const GameObject* b) { return a->sceneIndex_ < b->sceneIndex_; });
  list.insert(at, go);
}

void Scene::Untag(GameObject* go, const std::string& tag) {
  auto it = tagged_.find(tag);
  if (it == tagged_.end()) return;
  auto& list = it->second;
  list.erase(std::remove(list.begin(), list.end(), go), list.end());
}

// ---------------------------------------------------------------------------
// Activation

std::vector<GameObject*>& Scene::BorrowScratch() {
  if (scratchDepth_ == scratch_.size()) scratch_.push_back(std::make_unique<std::vector<GameObject*>>());
  auto& v = *scratch_[scratchDepth_++];
  v.clear();
  return v;
}

void Scene::ActivateHierarchy(GameObject* root) {
  std::vector<GameObject*>& nodes = BorrowScratch();
  CollectSubtree(root, nodes, true);
  // The whole subtree is marked before the first callback, so an Awake that looks at a later
  // object already sees it as active.
  for (GameObject* go : nodes) go->activeInHierarchy_ = true;
  if (!runsLifecycle_) {
    ReturnScratch();
    return;
  }
  for (GameObject* go : nodes) {
    // Goes null when a callback destroys this object, which ends its component loop; the walk then
    // goes on with the next node.
    Ptr<GameObject> guard(go);
    // Callbacks may deactivate or destroy what comes later: re-check each step.
    for (size_t i = 0; i < go->components_.size(); ++i) {
      if (!guard || !go->activeInHierarchy_) break;
      Component* c = go->components_[i].get();
      if (c->destroyRequested_) continue;
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        if (!guard || !go->activeInHierarchy_) break;
      }
      if (c->enabled_ && !c->live_ && !c->destroyRequested_) EnableComponent(c);
    }
  }
  ReturnScratch();
}

// Leaves each component's own enabled_ flag alone, so a later ActivateHierarchy brings back the
// same set. Flags are cleared across the subtree before any OnDisable runs.
void Scene::DeactivateHierarchy(GameObject* root) {
  std::vector<GameObject*>& nodes = BorrowScratch();
  CollectSubtree(root, nodes, true);  // inactive subtrees were already out of the hierarchy
  for (GameObject* go : nodes) go->activeInHierarchy_ = false;
  if (!runsLifecycle_) {
    ReturnScratch();
    return;
  }
  for (GameObject* go : nodes) {
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (c->live_) {
        c->live_ = false;
        RemoveFromLists(c);
        c->OnDisable();
      }
      // Routines end when their object goes inactive, even those of a component that was not live.
      // DisableComponent does not do this, so routines survive a component merely being disabled.
      // Delayed invokes are not cancelled in either case.
      if (c->runningRoutines_ > 0) routines_.StopAll(c);
    }
  }
  ReturnScratch();
}

void Scene::EnableComponent(Component* c) {
  GameObject* go = c->gameObject_;
  if (!runsLifecycle_ || !go->activeInHierarchy_ || c->live_ || !c->enabled_ || c->destroyRequested_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    // Awake may have disabled the component, switched its object off or destroyed it; going on
    // would put it into the update lists regardless.
    if (!c->enabled_ || !go->activeInHierarchy_ || c->destroyRequested_) return;
  }
  // Marked live and listed before OnEnable, so an OnEnable that disables its own component finds
  // complete state for DisableComponent to undo.
  c->live_ = true;
  AddToLists(c);
  // Start is queued, not called here. A component disabled before its turn is skipped and queued
  // again at the next enable, because started_ is still false.
  if (!c->started_) pendingStarts_.emplace_back(c);
  c->OnEnable();
}

void Scene::DisableComponent(Component* c) {
  if (!c->live_) return;
  c->live_ = false;
  RemoveFromLists(c);
  c->OnDisable();
}

// Awake runs even for a disabled component, as long as its object is active; only the enabling
// depends on enabled_.
void Scene::OnComponentAttached(Component* c) {
  if (!runsLifecycle_ || !c->gameObject_->activeInHierarchy_) return;
  c->awoken_ = true;
  c->Awake();
  if (c->enabled_) EnableComponent(c);
}

// ---------------------------------------------------------------------------
// Frame passes

void Scene::AddToLists(Component* c) {
  const TypeInfo& t = c->GetTypeInfo();
  // The order must match the List enum, since the same index picks the list and the component's
  // updateIndex_ entry.
  const bool wants[3] = {t.hasFixedUpdate, t.hasUpdate, t.hasLateUpdate};
  for (int l = 0; l < 3; ++l) {
    if (!wants[l] || c->updateIndex_[l] >= 0) continue;
    c->updateIndex_[l] = int(lists_[l].size());
    lists_[l].push_back(c);
  }
}

void Scene::RemoveFromLists(Component* c) {
  for (int l = 0; l < 3; ++l) {
    int i = c->updateIndex_[l];
    if (i < 0) continue;
    // Only a hole is left, because erasing would shift later entries under a running pass and make
    // their stored indices wrong.
    lists_[l][size_t(i)] = nullptr;
    c->updateIndex_[l] = -1;
    listDirty_[l] = true;  // compacted after the next pass
  }
}

// Closes the holes while keeping the order, and rewrites each stored index: A, null, B, null, C
// becomes A, B, C with indices 0, 1, 2. Must not run while a pass is walking the list.
void Scene::Compact(List l) {
  auto& v = lists_[l];
  size_t w = 0;
  for (size_t r = 0; r < v.size(); ++r) {
    if (!v[r]) continue;
    v[r]->updateIndex_[l] = int(w);
    v[w++] = v[r];
  }
  v.resize(w);
  listDirty_[l] = false;
}

void Scene::RunPendingStarts() {
  if (pendingStarts_.empty()) return;
  // Starts may enable more components; those join the queue and run in this loop too.
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i].get();
    if (!c || c->started_ || !c->live_) continue;
    c->started_ = true;
    c->Start();
  }
  pendingStarts_.clear();
}

void Scene::RunList(List l) {
  // Only the outermost pass may compact. In a nested pass the outer loop still holds an index and
  // a length taken from the list as it was.
  if (listDepth_[l] == 0 && listDirty_[l]) Compact(l);
  ++listDepth_[l];
  auto& v = lists_[l];
  const size_t n = v.size();  // components added during the pass wait for the next one
  for (size_t i = 0; i < n; ++i) {
    Component* c = v[i];
    if (!c || !c->started_ || !c->live_) continue;
    switch (l) {
      case kFixed:
        c->FixedUpdate();
        break;
      case kUpdate:
        c->Update();
        break;
      case kLate:
        c->LateUpdate();
        break;
    }
  }
  if (--listDepth_[l] == 0 && listDirty_[l]) Compact(l);
}

void Scene::RunFixedUpdate() { RunList(kFixed); }
void Scene::RunUpdate() { RunList(kUpdate); }
void Scene::RunLateUpdate() { RunList(kLate); }

void Scene::BroadcastApplicationPause(bool paused) {
  // AllObjects returns a copy, so handlers may create or destroy objects without disturbing this
  // loop.
  for (GameObject* go : AllObjects())
    for (size_t i = 0; i < go->components_.size(); ++i)
      if (go->components_[i]->live_) go->components_[i]->OnApplicationPause(paused);
}

void Scene::BroadcastApplicationQuit() {
  for (GameObject* go : AllObjects())
    for (size_t i = 0; i < go->components_.size(); ++i)
      if (go->components_[i]->live_) go->components_[i]->OnApplicationQuit();
}

// ---------------------------------------------------------------------------
// Destruction

void Scene::RequestDestroy(Object* target) {
  if (!target) return;
  if (auto* go = dynamic_cast<GameObject*>(target)) {
    if (go->destroyRequested_) return;
  } else if (auto* c = dynamic_cast<Component*>(target)) {
    if (c->destroyRequested_) return;
  }
  // The same target may be queued twice before the frame ends; the second entry does nothing,
  // since DestroyNow ignores what is no longer alive.
  pendingDestroys_.emplace_back(target);
}

GameObject* Scene::CopyHolder() {
  if (!copyHolder_) {
    // Built directly and never placed, so it has no slot and no scan or count sees it.
    copyHolder_.reset(new GameObject(this, "__clone_holder"));
    copyHolder_->BindType(TypeOf<GameObject>());
    copyHolder_->activeSelf_ = false;
    copyHolder_->transform_->awoken_ = true;
  }
  // A child here means another copy is still being built, so a nested copy gets a holder of its
  // own, which does take a slot.
  if (copyHolder_->transform()->childCount() == 0) return copyHolder_.get();
  GameObject* holder = CreateGameObject("__clone_holder");
  holder->SetActive(false);
  return holder;
}

void Scene::ReturnCopyHolder(GameObject* holder) {
  // Destroying a holder takes its children along, so the finished copy must be moved out first.
  // The shared holder is kept for the next copy.
  if (holder != copyHolder_.get()) DestroyNow(holder);
}

size_t Scene::HoldSlot() {
  if (!freeSlots_.empty()) {
    const size_t slot = freeSlots_.back();
    freeSlots_.pop_back();
    return slot;
  }
  // The null entry reserves the number; scans skip empty slots.
  objects_.push_back(nullptr);
  return objects_.size() - 1;
}

void Scene::FreeSlot(size_t slot) { freeSlots_.push_back(slot); }

void Scene::DestroyNow(Object* target) {
  if (!target || !target->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(target))
    DestroyObjectNow(go);
  else if (auto* c = dynamic_cast<Component*>(target))
    DestroyComponentNow(c);
}

void Scene::DestroyComponentNow(Component* c) {
  if (c->destroyRequested_) return;
  if (dynamic_cast<Transform*>(c)) {
    LogWarning("Destroying the Transform of '" + c->name() + "' is not allowed; destroy the object instead");
    return;
  }
  // Set before the callbacks, so an OnDisable or OnDestroy that destroys the same component again
  // returns at the top.
  c->destroyRequested_ = true;
  if (c->live_) {
    c->live_ = false;
    RemoveFromLists(c);
    c->OnDisable();
  }
  routines_.StopAll(c);
  routines_.CancelInvokes(c, nullptr);
  // The awoken_ flag alone is not enough: Place sets it on Transforms in template scenes too.
  if (c->awoken_ && runsLifecycle_) c->OnDestroy();
  GameObject* go = c->gameObject_;
  auto& comps = go->components_;
  // Searched for only now, because the callbacks above may have changed the component list and its
  // positions.
  for (size_t i = 0; i < comps.size(); ++i) {
    if (comps[i].get() == c) {
      std::unique_ptr<Component> owned = std::move(comps[i]);
      comps.erase(comps.begin() + long(i));
      go->CountHandlers(*owned, -1);
      owned->MarkDestroyedForScene();
      // Ownership moves to the graveyard instead of ending here, since a component may be
      // destroying itself from one of its own methods.
      graveyard_.push_back(std::move(owned));
      break;
    }
  }
}

void Scene::DestroyObjectNow(GameObject* root) {
  if (root->destroyRequested_) return;
  // Borrowed: an OnDestroy may destroy another object at once.
  std::vector<GameObject*>& nodes = BorrowScratch();
  CollectSubtree(root, nodes, false);
  // Marking the whole subtree first hides it from look-ups and makes a nested destroy of any of
  // its objects return at once.
  for (GameObject* go : nodes) go->destroyRequested_ = true;
  // OnDisable for everything live, then OnDestroy for everything that woke.
  for (GameObject* go : nodes)
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      c->destroyRequested_ = true;
      if (c->live_) {
        c->live_ = false;
        RemoveFromLists(c);
        c->OnDisable();
      }
      routines_.StopAll(c);
      routines_.CancelInvokes(c, nullptr);
    }
  for (GameObject* go : nodes)
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (c->awoken_ && runsLifecycle_) c->OnDestroy();
    }
  // Cleared only after the OnDestroy calls, so handlers still see their objects as they were in
  // the hierarchy.
  for (GameObject* go : nodes) go->activeInHierarchy_ = false;
  // Only the root is unlinked, so that a surviving parent keeps no pointer to a freed Transform.
  // Links inside the dead subtree stay as they are.
  if (Transform* p = root->transform()->parent()) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), root->transform()), sib.end());
    root->transform()->parent_ = nullptr;
  }
  // Release appends one graveyard entry per object it takes from a slot, so the subtree forms one
  // unbroken run. With 5 entries already buried and 3 nodes, the run starts at 5 and counts 3. It
  // is recorded only if every node was buried.
  const size_t buried = graveyard_.size();
  for (GameObject* go : nodes) Release(go);
  if (const int64_t original = KeptCopies::OriginalOf(*root); original && graveyard_.size() - buried == nodes.size())
    deadCopies_.push_back(DeadCopy{original, buried, nodes.size()});
  ReturnScratch();
}

void Scene::Release(GameObject* go) {
  for (auto& c : go->components_) c->MarkDestroyedForScene();
  go->MarkDestroyedForScene();
  size_t slot = go->sceneIndex_;
  if (slot < objects_.size() && objects_[slot].get() == go) {
    if (go->tag != Tag::kUntagged) Untag(go, go->tag);
    graveyard_.push_back(std::move(objects_[slot]));
    // The slot is free at once, though the object's memory lives on in the graveyard until the end
    // of the frame.
    freeSlots_.push_back(slot);
    --liveObjects_;
  }
}

void Scene::EndOfFrame() {
  // Destroys requested by OnDestroy handlers join this loop.
  for (size_t i = 0; i < pendingDestroys_.size(); ++i) {
    Object* o = pendingDestroys_[i].get();
    if (o) DestroyNow(o);
  }
  pendingDestroys_.clear();
  // Must come before the graveyard is cleared: each record is a position and a count within it,
  // and those stay valid because the graveyard only grows during the frame.
  for (const DeadCopy& dead : deadCopies_) kept_.Keep(dead.original, graveyard_, dead.first, dead.count);
  deadCopies_.clear();
  graveyard_.clear();
}

void Scene::Clear() {
  // Works from a copied list of roots, as DestroyNow empties slots while the loop runs.
  for (GameObject* go : RootObjects()) DestroyNow(go);
  pendingDestroys_.clear();
  // Must come before the graveyard is freed, because clearing a routine that is still running
  // writes to its owner component.
  routines_.Clear();
  deadCopies_.clear();
  graveyard_.clear();
  kept_.Clear();
  pendingStarts_.clear();
}

void Destroy(Object* target, float delay) {
  if (!target || !target->IsAlive()) return;
  Scene* scene = nullptr;
  if (auto* go = dynamic_cast<GameObject*>(target))
    scene = go->scene();
  else if (auto* c = dynamic_cast<Component*>(target))
    scene = c->gameObject() ? c->gameObject()->scene() : nullptr;
  if (!scene) return;
  // Zero and negative delays both mean the end of this frame. When a positive delay runs out, the
  // scheduler calls Destroy again without one, so the object still goes at the end of that frame.
  if (delay > 0.f) {
    scene->routines().DestroyLater(target, delay);
    return;
  }
  scene->RequestDestroy(target);
}

void DestroyImmediate(Object* target) {
  if (!target || !target->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(target)) {
    if (go->scene()) go->scene()->DestroyNow(go);
  } else if (auto* c = dynamic_cast<Component*>(target)) {
    if (c->gameObject() && c->gameObject()->scene()) c->gameObject()->scene()->DestroyNow(c);
  }
}

}  // namespace engine
