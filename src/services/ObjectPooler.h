// The scene's object pool: pre-built queues of inactive copies of template
// objects, keyed by the template a GameObjectSO holds.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"

namespace game {

/// First-in-first-out queue of inactive copies; a ring, so steady spawn/return allocates nothing.
class PooledQueue {
 public:
  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }
  void push(engine::GameObject* go);
  engine::GameObject* pop();

 private:
  std::vector<engine::Ptr<engine::GameObject>> items_;
  size_t head_ = 0, count_ = 0;
};

class ObjectPooler : public engine::Component {
 public:
  static void Bind();

  struct Pool {
    engine::Prefab* prefab = nullptr;
    int size = 0;
  };

  static inline engine::Ptr<ObjectPooler> Instance;

  engine::Ptr<engine::GameObject> masterParent;
  engine::Ptr<engine::GameObject> pooledObjectParent;
  std::vector<Pool> pools;
  std::unordered_map<const engine::Prefab*, PooledQueue> poolDictionary;

  void Awake() override;
  void OnEnable() override;
  /// Builds the copies set-up left for later frames.
  void Update() override;

  /// A copy of `poolItem` activated at the pose, or null when it has no pool.
  engine::GameObject* SpawnFromPool(engine::Prefab* poolItem, const engine::Vector3& position,
                                    const engine::Quaternion& rotation);
  void ReturnToPool(engine::GameObject* returnItem, engine::Prefab* returnItemKey);
  /// Makes copies up front until `poolItem`'s pool holds at least `count` waiting:
  /// a fight bigger than the pools were sized for then builds none mid-fight.
  void Prewarm(engine::Prefab* poolItem, int count);
  void ReturnToPoolWithTime(engine::GameObject* returnItem, engine::Prefab* returnItemKey, float returnTime);
  engine::Routine ReturnCoroutine(engine::Ptr<engine::GameObject> returnItem, engine::Prefab* returnItemKey,
                                  float returnTime);

 private:
  engine::GameObject* MakeCopy(engine::Prefab* prefab, engine::Transform* folder);
  void PrewarmReturns();
  /// Builds waiting set-up copies until `objectBudget` objects have been made (at least one copy).
  void BuildPending(int objectBudget);

  /// Set-up copies not built yet: a pool of large templates (a fighter is some 230 objects) is built
  /// over the next frames instead of in one, and a spawn that finds its queue empty takes its copy
  /// from this count, so the pool still builds exactly `size` before it grows.
  struct PendingCopies {
    engine::Prefab* prefab = nullptr;
    engine::Ptr<engine::GameObject> folder;
    int remaining = 0;
    int objectsPerCopy = 1;
  };
  std::vector<PendingCopies> pending_;
  /// Objects a frame may build: about what a scene swap wakes in one held frame.
  static constexpr int kSetUpObjectsPerFrame = 600;
  /// Frames kept ready beyond this come as a fight needs them.
  static constexpr size_t kMaxPrewarmedReturns = 1024;
  size_t prewarmedReturns_ = 0;
};

}  // namespace game
