#include "services/ObjectPooler.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/reflect/Field.h"

namespace game {

void PooledQueue::push(engine::GameObject* go) {
  if (count_ == items_.size()) {
    // Grow, unrolling the ring so the front stays first.
    std::vector<engine::Ptr<engine::GameObject>> grown(items_.empty() ? 8 : items_.size() * 2);
    for (size_t i = 0; i < count_; ++i) grown[i] = items_[(head_ + i) % items_.size()];
    items_.swap(grown);
    head_ = 0;
  }
  items_[(head_ + count_) % items_.size()] = go;
  ++count_;
}

engine::GameObject* PooledQueue::pop() {
  if (count_ == 0) return nullptr;
  engine::GameObject* go = items_[head_].get();
  items_[head_] = nullptr;
  head_ = (head_ + 1) % items_.size();
  --count_;
  return go;
}

void ObjectPooler::Awake() {
  if (Instance && Instance.get() != this) engine::Destroy(Instance.get());
  Instance = this;
}

engine::GameObject* ObjectPooler::MakeCopy(engine::Prefab* prefab, engine::Transform* folder) {
  engine::GameObject* copy = engine::Instantiate(*prefab, folder);
  if (copy) copy->SetActive(false);
  return copy;
}

void ObjectPooler::OnEnable() {
  masterParent = engine::Scene::Find("Object Pooler Pots");
  if (!masterParent) masterParent = engine::GameObject::Create("Object Pooler Pots");
  poolDictionary.clear();
  pending_.clear();
  for (const Pool& pool : pools) {
    if (!pool.prefab) continue;
    const std::string folderName = pool.prefab->name() + "_pot";
    if (!engine::Scene::Find(folderName)) {
      pooledObjectParent = engine::GameObject::Create(folderName, masterParent->transform());
    }
    // A folder that already existed keeps receiving this pool's copies.
    engine::GameObject* folder = engine::Scene::Find(folderName);
    pooledObjectParent = folder;
    poolDictionary[pool.prefab] = PooledQueue();
    if (pool.size > 0)
      pending_.push_back({pool.prefab, folder, pool.size, int(pool.prefab->root()->transform()->SubtreeSize())});
  }
  BuildPending(kSetUpObjectsPerFrame);
  PrewarmReturns();
}

void ObjectPooler::Update() {
  if (pending_.empty()) return;
  BuildPending(kSetUpObjectsPerFrame);
  if (pending_.empty()) PrewarmReturns();
}

// In list order, as a one-frame set-up would build them: small pools finish in the first frame,
// large ones take a few.
void ObjectPooler::BuildPending(int objectBudget) {
  int built = 0;
  size_t done = 0;
  for (; done < pending_.size(); ++done) {
    PendingCopies& entry = pending_[done];
    auto queue = poolDictionary.find(entry.prefab);
    while (entry.remaining > 0 && queue != poolDictionary.end()) {
      if (built > 0 && built + entry.objectsPerCopy > objectBudget) break;
      engine::GameObject* copy = MakeCopy(entry.prefab, entry.folder ? entry.folder->transform() : nullptr);
      if (!copy) {
        entry.remaining = 0;  // the template cannot be copied; a spawn logs it
        break;
      }
      queue->second.push(copy);
      built += entry.objectsPerCopy;
      --entry.remaining;
    }
    if (entry.remaining > 0 && queue != poolDictionary.end()) break;
  }
  pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(done));
}

// Every copy out of a pool may be on its way back at once (a sound per hit, a decal per
// blow): the routine frames for that many delayed returns are made now, so the first big
// fight does not make them one by one.
void ObjectPooler::PrewarmReturns() {
  size_t copies = 0;
  for (const auto& entry : poolDictionary) copies += entry.second.size();
  copies = std::min(copies, kMaxPrewarmedReturns);
  if (copies <= prewarmedReturns_) return;
  std::vector<engine::Routine> frames;
  frames.reserve(copies);
  for (size_t i = 0; i < copies; ++i) frames.push_back(ReturnCoroutine(nullptr, nullptr, 0.f));
  prewarmedReturns_ = copies;
}

void ObjectPooler::Prewarm(engine::Prefab* poolItem, int count) {
  auto it = poolItem ? poolDictionary.find(poolItem) : poolDictionary.end();
  if (it == poolDictionary.end()) return;
  engine::GameObject* folder = engine::Scene::Find(poolItem->name() + "_pot");
  int made = 0;
  while (int(it->second.size()) < count) {
    engine::GameObject* copy = MakeCopy(poolItem, folder ? folder->transform() : nullptr);
    if (!copy) return;
    it->second.push(copy);
    ++made;
  }
  // What was just made counts toward the set-up still owed.
  for (PendingCopies& entry : pending_)
    if (entry.prefab == poolItem) entry.remaining = std::max(0, entry.remaining - made);
  PrewarmReturns();
}

engine::GameObject* ObjectPooler::SpawnFromPool(engine::Prefab* poolItem, const engine::Vector3& position,
                                                const engine::Quaternion& rotation) {
  auto it = poolItem ? poolDictionary.find(poolItem) : poolDictionary.end();
  if (it == poolDictionary.end()) {
    engine::Log("Pool with tag " + (poolItem ? poolItem->name() : std::string("null")) + " does not exist.");
    return nullptr;
  }
  PooledQueue& queue = it->second;
  // A copy whose object was destroyed while pooled is skipped; the pool builds anew.
  engine::GameObject* go = nullptr;
  while (!go) {
    if (queue.empty()) {
      engine::GameObject* folder = engine::Scene::Find(poolItem->name() + "_pot");
      if (engine::GameObject* copy = MakeCopy(poolItem, folder ? folder->transform() : nullptr)) {
        queue.push(copy);
        // A copy set-up still owed: this is it.
        for (PendingCopies& entry : pending_)
          if (entry.prefab == poolItem && entry.remaining > 0) {
            --entry.remaining;
            break;
          }
      }
      if (queue.empty()) return nullptr;
    }
    go = queue.pop();
  }
  go->SetActive(true);
  go->transform()->SetPosition(position);
  go->transform()->SetRotation(rotation);
  return go;
}

void ObjectPooler::ReturnToPool(engine::GameObject* returnItem, engine::Prefab* returnItemKey) {
  auto it = returnItemKey ? poolDictionary.find(returnItemKey) : poolDictionary.end();
  if (it == poolDictionary.end()) {
    engine::Log("Pool with tag " + (returnItemKey ? returnItemKey->name() : std::string("null")) + " does not exist.");
    return;
  }
  if (!returnItem) return;
  it->second.push(returnItem);
  returnItem->SetActive(false);
}

void ObjectPooler::ReturnToPoolWithTime(engine::GameObject* returnItem, engine::Prefab* returnItemKey,
                                        float returnTime) {
  StartCoroutine(ReturnCoroutine(returnItem, returnItemKey, returnTime));
}

engine::Routine ObjectPooler::ReturnCoroutine(engine::Ptr<engine::GameObject> returnItem, engine::Prefab* returnItemKey,
                                              float returnTime) {
  co_await engine::WaitForSeconds(returnTime);
  ReturnToPool(returnItem.get(), returnItemKey);
}

void ObjectPooler::Bind() {
  engine::RegisterRecord<Pool>("Pool")
      .Field("prefab", &Pool::prefab)
      .Field("size", &Pool::size, {0, 4096});  // objects made up front
  engine::RegisterType<ObjectPooler, engine::Component>("ObjectPooler")
      .Field("masterParent", &ObjectPooler::masterParent)
      .Field("pooledObjectParent", &ObjectPooler::pooledObjectParent)
      .Field("pools", &ObjectPooler::pools);
}

}  // namespace game
