#include "platform/core/KeptCopies.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/Type.h"

namespace engine {

KeptCopies::~KeptCopies() { Clear(); }

void KeptCopies::MarkCopy(GameObject& copy, const GameObject& original) { copy.copyOf_ = original.GetInstanceID(); }

int64_t KeptCopies::OriginalOf(const GameObject& root) { return root.copyOf_; }

void KeptCopies::Keep(int64_t original, std::vector<std::unique_ptr<Object>>& graveyard, size_t first,
                      size_t count) {
  if (!original || count == 0 || first + count > graveyard.size()) return;
  // Only storage that a copy can be built back into: every component of a type that copies in place.
  for (size_t i = first; i < first + count; ++i) {
    auto* go = dynamic_cast<GameObject*>(graveyard[i].get());
    if (!go) return;
    for (size_t c = 1; c < go->components_.size(); ++c)
      if (!go->components_[c]->GetTypeInfo().cloneInto) return;
  }
  Husk* husk = nullptr;
  for (Husk& h : byOriginal_[original])
    if (!h.full) {
      husk = &h;
      break;
    }
  if (!husk) return;  // enough of this original kept: the heap takes this one
  husk->full = true;
  for (size_t i = first; i < first + count; ++i) {
    std::unique_ptr<GameObject> go(static_cast<GameObject*>(graveyard[i].release()));
    husk->childCounts.push_back(go->transform()->childCount());
    husk->firstBlock.push_back(husk->blocks.size());
    // Each component dies now, as it would have with its memory: only the memory stays.
    for (size_t c = 1; c < go->components_.size(); ++c) {
      Component* comp = go->components_[c].release();
      Block block{&comp->GetTypeInfo(), &typeid(*comp), dynamic_cast<void*>(comp), comp->TakeToken()};
      comp->~Component();
      husk->blocks.push_back(std::move(block));
    }
    go->components_.resize(1);  // the Transform, kept whole with its child list
    husk->nodes.push_back(std::move(go));
  }
  husk->firstBlock.push_back(husk->blocks.size());
  // Components point at each other: only once all are gone is a token known to be no one else's.
  for (Block& b : husk->blocks)
    if (b.token.use_count() != 1) b.token.reset();
}

bool KeptCopies::Fits(const Husk& husk, const GameObject& node, size_t& index) {
  if (index >= husk.nodes.size()) return false;
  const Transform* t = node.transform();
  if (husk.childCounts[index] != t->childCount()) return false;
  size_t b = husk.firstBlock[index];
  const size_t end = husk.firstBlock[index + 1];
  for (auto& c : node.components()) {
    if (c.get() == static_cast<const Component*>(t) || !c->GetTypeInfo().clone) continue;  // never copied
    if (b == end || husk.blocks[b].type != &c->GetTypeInfo() || *husk.blocks[b].cppType != typeid(*c)) return false;
    ++b;
  }
  if (b != end) return false;
  ++index;
  for (int i = 0; i < t->childCount(); ++i)
    if (!Fits(husk, *t->GetChild(i)->gameObject(), index)) return false;
  return true;
}

bool KeptCopies::Begin(const GameObject& original) {
  if (building_) return false;
  auto it = byOriginal_.find(original.GetInstanceID());
  if (it == byOriginal_.end()) return false;
  for (Husk& h : it->second) {
    if (!h.full) continue;
    size_t index = 0;
    if (Fits(h, original, index) && index == h.nodes.size()) {
      building_ = &h;
      nextNode_ = nextBlock_ = 0;
      return true;
    }
    Empty(h);  // the original changed shape since: this storage will never fit again
  }
  return false;
}

GameObject* KeptCopies::NextObject(Scene& scene) {
  nextBlock_ = building_->firstBlock[nextNode_];
  return scene.AdoptKept(std::move(building_->nodes[nextNode_++]));
}

Component* KeptCopies::NextComponent(const Component& original) {
  Block& block = building_->blocks[nextBlock_++];
  detail::OfferTokenToNextObject(std::move(block.token));
  Object* copy = original.GetTypeInfo().cloneInto(block.storage, original);
  detail::OfferTokenToNextObject(nullptr);
  block = Block{};
  return static_cast<Component*>(copy);
}

void KeptCopies::End() {
  if (!building_) return;
  Empty(*building_);
  building_ = nullptr;
}

void KeptCopies::Empty(Husk& husk) {
  for (Block& b : husk.blocks)
    if (b.storage) b.type->freeStorage(b.storage);
  husk.blocks.clear();
  husk.nodes.clear();
  husk.childCounts.clear();
  husk.firstBlock.clear();
  husk.full = false;
}

void KeptCopies::Clear() {
  building_ = nullptr;
  for (auto& [original, husks] : byOriginal_)
    for (Husk& h : husks) Empty(h);
  byOriginal_.clear();
}

size_t KeptCopies::keptCount() const {
  size_t n = 0;
  for (auto& [original, husks] : byOriginal_)
    for (const Husk& h : husks) n += h.full ? 1 : 0;
  return n;
}

}  // namespace engine
