// KeptCopies: the storage of destroyed copies of an original, kept by their scene
// to build the next copies of that original into.
//
// A copy made over and over and destroyed again soon (a piece broken off a health
// bar at every hit) would otherwise cost the heap every object, component, token,
// name and child list of its hierarchy each time. The next copy is still a new
// object in every way that can be seen: new identities that no Ptr to the dead copy
// follows, every component copied from the original by its own copy constructor,
// every engine field starting over; only the memory is the dead copy's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

class Component;
class GameObject;
class Scene;
struct TypeInfo;

class KeptCopies {
 public:
  /// Dead copies kept per original: a few cover one that is copied again before the last is gone,
  /// and no more is ever held however many were destroyed at once.
  static constexpr int kPerOriginal = 4;

  KeptCopies() = default;
  ~KeptCopies();
  KeptCopies(const KeptCopies&) = delete;
  KeptCopies& operator=(const KeptCopies&) = delete;

  /// Marks `copy` (a hierarchy's root) as a copy of `original`, so its storage can be kept once destroyed.
  static void MarkCopy(GameObject& copy, const GameObject& original);
  /// The original a destroyed root was copied from (0 for none).
  static int64_t OriginalOf(const GameObject& root);

  /// Takes the destroyed hierarchy at `graveyard[first, first + count)` (its objects in depth-first
  /// order, root first) before the scene frees it; leaves it there when it cannot be kept.
  void Keep(int64_t original, std::vector<std::unique_ptr<Object>>& graveyard, size_t first, size_t count);

  /// Starts a copy of `original` in kept storage; false when none of that shape is kept (build afresh).
  bool Begin(const GameObject& original);
  /// The next object of the copy, depth-first, put back into `scene` as fresh as a created one.
  GameObject* NextObject(Scene& scene);
  /// A copy of `original` (the node's next copyable component) in its kept storage.
  Component* NextComponent(const Component& original);
  /// Ends the copy Begin started.
  void End();

  /// Gives every kept storage back to the heap.
  void Clear();
  size_t keptCount() const;

 private:
  struct Block {
    const TypeInfo* type = nullptr;
    const std::type_info* cppType = nullptr;
    void* storage = nullptr;
    std::shared_ptr<LifeToken> token;
  };
  struct Husk {
    bool full = false;
    std::vector<std::unique_ptr<GameObject>> nodes;  // depth-first, root first
    std::vector<int> childCounts;
    std::vector<size_t> firstBlock;  // per node, then one past the last
    std::vector<Block> blocks;
  };
  static bool Fits(const Husk& husk, const GameObject& node, size_t& index);
  static void Empty(Husk& husk);

  std::unordered_map<int64_t, std::array<Husk, kPerOriginal>> byOriginal_;
  Husk* building_ = nullptr;
  size_t nextNode_ = 0, nextBlock_ = 0;
};

}  // namespace engine
