// What the physics world keeps behind PhysicsWorld: the Bullet objects, the
// collider and body tables, the contact pairs of the last step and the events
// still to deliver. Only the physics folder's sources include this (it pulls in
// Bullet). The world's work is spread over one file per concern:
//   PhysicsWorld.cpp    set-up, layers and the broad-phase and dispatch filters
//   PhysicsBodies.cpp   registering colliders and bodies, building Bullet units, settings
//   PhysicsContacts.cpp the step: pose sync, contact tracking and event dispatch
//   PhysicsQueries.cpp  ray casts and overlap queries
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsInternal.h"

namespace engine {

class PhysicsWorld;
class GameObject;

namespace detail {

struct WorldImpl;
/// The world that registers components and answers static queries (the newest one alive).
extern PhysicsWorld* currentWorld;
extern WorldImpl* currentImpl;

inline bool SamePose(const Vector3& p0, const Quaternion& q0, const Vector3& p1, const Quaternion& q1) {
  Vector3 d = p0 - p1;
  if (glm::dot(d, d) > 1e-12f) return false;
  return std::abs(glm::dot(q0, q1)) > 1.f - 1e-7f;
}

inline Vector3 AbsScale(const Vector3& s) { return Vector3(std::abs(s.x), std::abs(s.y), std::abs(s.z)); }

// Bullet keeps v * (1 - d)^dt; the game's drag means v / (1 + drag * dt) per step.
inline btScalar BulletDamping(float drag, float dt) {
  if (drag <= 0.f || dt <= 0.f) return 0;
  double keep = std::pow(1.0 + double(drag) * dt, -1.0 / dt);
  return btScalar(std::clamp(1.0 - keep, 0.0, 0.999));
}

enum PairKind : uint8_t { kNone = 0, kTrigger = 1, kCollision = 2 };
enum EventType : uint8_t { kEnter, kStay, kExit };

struct Pair {
  uint64_t key;  // lower slot in the high half
  uint8_t kind;
  uint8_t entered;  // bit 0: side A was told it entered, bit 1: side B
  int contacts;     // index into the contact buffer, -1 for none
};

/// Pair key -> index into a pair list: open addressing over a power-of-two table
/// that only grows, so a steady step neither sorts nor allocates.
class PairIndex {
 public:
  static constexpr uint64_t kEmpty = ~uint64_t(0);
  /// Empties the index, sized for `expected` pairs.
  void Reset(size_t expected) {
    size_t capacity = std::max<size_t>(keys_.size(), 16);
    while (capacity < expected * 2) capacity *= 2;
    if (capacity != keys_.size()) {
      keys_.assign(capacity, kEmpty);
      slots_.assign(capacity, -1);
    } else {
      std::fill(keys_.begin(), keys_.end(), kEmpty);
    }
    count_ = 0;
  }
  /// The index stored for `key`, or -1.
  int Find(uint64_t key) const {
    if (keys_.empty()) return -1;
    for (size_t i = Home(key);; i = (i + 1) & (keys_.size() - 1)) {
      if (keys_[i] == key) return slots_[i];
      if (keys_[i] == kEmpty) return -1;
    }
  }
  void Insert(uint64_t key, int index) {
    if ((count_ + 1) * 2 > keys_.size()) Grow();
    size_t i = Home(key);
    while (keys_[i] != kEmpty && keys_[i] != key) i = (i + 1) & (keys_.size() - 1);
    count_ += keys_[i] == kEmpty;
    keys_[i] = key;
    slots_[i] = index;
  }
  void swap(PairIndex& other) {
    keys_.swap(other.keys_);
    slots_.swap(other.slots_);
    std::swap(count_, other.count_);
  }

 private:
  size_t Home(uint64_t key) const {
    // Fibonacci hashing spreads the slot numbers packed into the key.
    return size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & (keys_.size() - 1);
  }
  void Grow() {
    std::vector<uint64_t> keys;
    std::vector<int> slots;
    keys.swap(keys_);
    slots.swap(slots_);
    keys_.assign(std::max<size_t>(keys.size() * 2, 16), kEmpty);
    slots_.assign(keys_.size(), -1);
    count_ = 0;
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i] != kEmpty) Insert(keys[i], slots[i]);
  }
  std::vector<uint64_t> keys_;
  std::vector<int> slots_;
  size_t count_ = 0;
};

struct ContactData {
  int count = 0;
  Vector3 point[4];
  Vector3 normalOnB[4];  // B -> A, where A is the pair's lower slot
  float distance[4];
};

struct Event {
  EventType type;
  uint8_t kind;
  uint8_t entered;  // exits: which sides had entered
  uint64_t key;
  Collider* a;
  Collider* b;
  int contacts;
};

struct PendingExit {
  Ptr<Collider> a, b;
  uint8_t kind;
  uint8_t entered;
};

struct WorldImpl;

// Lets the event matrix decide which pairs Bullet builds contacts for
// (kinematic against kinematic included, which Bullet skips by default).
struct Dispatcher : btCollisionDispatcher {
  WorldImpl* w;
  Dispatcher(btCollisionConfiguration* c, WorldImpl* impl) : btCollisionDispatcher(c), w(impl) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
  bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override;
};
struct BroadphaseFilter;

struct WorldImpl {
  PhysicsWorld* owner = nullptr;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<Dispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<BroadphaseFilter> filter;

  Vector3 gravity{0.f, -9.81f, 0.f};
  uint32_t layerMatrix[32];  // bit b of row a: layers a and b collide

  std::vector<std::unique_ptr<ColliderRecord>> colliderSlots;
  std::vector<int> freeSlots;
  std::vector<ColliderRecord*> liveColliders;  // unordered
  std::vector<std::unique_ptr<BodyRecord>> bodies;
  std::vector<ColliderRecord*> dirtyColliders;
  std::vector<BodyRecord*> dirtyBodies;
  uint64_t nextOrder = 1;
  uint64_t staticVersion = 1;
  uint32_t queryStamp = 0;
  std::vector<ColliderRecord*> queryFound;
  bool flushing = false;

  // This step's pairs in the order the contacts were found, and where each key sits.
  std::vector<Pair> pairs, newPairs;
  PairIndex pairIndex, newPairIndex;
  std::vector<ContactData> contacts;
  std::vector<Event> events;
  std::vector<PendingExit> pendingExits, deliveringExits;
  std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
  // Records of colliders and bodies that left the world, kept for the next ones to join:
  // pooled projectiles and a corpse's parts join and leave all fight long.
  std::vector<std::unique_ptr<ColliderRecord>> spareColliders;
  std::vector<std::unique_ptr<BodyRecord>> spareBodies;
  // Of the spares, this many wait for colliders and bodies that keep a record while out
  // of the world (a living fighter's ragdoll and pieces); others joining do not take them.
  size_t keptColliders = 0, keptBodies = 0;
  std::vector<ColliderRecord*> recordScratch;
  std::vector<Collider*> colliderScratch;

  bool LayersCollide(int a, int b) const;

  // --- filters ------------------------------------------------------------

  static ColliderRecord* AsCollider(const btCollisionObject* o);
  static BodyRecord* AsBody(const btCollisionObject* o);
  static BodyRecord* BodyOf(const btCollisionObject* o);

  /// The collider a contact point belongs to (`child` is the compound child index, or -1).
  static ColliderRecord* RecordFor(const btCollisionObject* o, int child);

  // Pairs that can never touch, whatever settings change later, never enter the pair cache.
  bool MayEverTouch(const btCollisionObject* o0, const btCollisionObject* o1) const;

  // The event matrix at the level of collision objects (layers of compound children are checked per child).
  bool UnitsMayTouch(const btCollisionObject* o0, const btCollisionObject* o1) const;

  // The event matrix for one collider pair.
  PairKind Classify(const ColliderRecord* a, const ColliderRecord* b) const;

  // --- registration ---------------------------------------------------------

  void MarkDirty(ColliderRecord* c);
  void MarkDirty(BodyRecord* b);

  void AddCollider(Collider* c);

  void DetachFromBody(ColliderRecord* r);

  // Bullet never wakes a sleeping body for a collider without a body that appears, moves or
  // goes away; without this a body resting on a vanished floor would hang in the air, and a
  // trigger switched on around a resting body would never report it.
  struct WakeBodies : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (BodyRecord* b = AsBody(o); b && !b->kinematic && !o->isActive()) o->activate(true);
      return true;
    }
  };
  void WakeAround(const btCollisionObject* o);

  void RemoveStandalone(ColliderRecord* r);

  void RemoveCollider(Collider* c);

  // Every live collider below `root` may now belong to a different body.
  void MarkSubtreeDirty(GameObject* root);

  void AddBody(Rigidbody* rb);
  static std::unique_ptr<BodyRecord> NewBodyRecord();
  void KeepRecord(Collider* c);
  void KeepRecord(Rigidbody* rb);
  void DropKeptRecord(Collider* c);
  void DropKeptRecord(Rigidbody* rb);
  /// Room in every table a joining record lands in, for all the records made so far.
  void RoomForRecords();

  void RemoveBodyFromWorld(BodyRecord* b);

  void RemoveBody(Rigidbody* rb);

  // --- building units --------------------------------------------------------

  static BodyRecord* NearestBody(Collider* c);

  static void WorldPoseOf(const Collider* c, Vector3& pos, Quaternion& rot);

  static void RelativePose(const ColliderRecord* r, const BodyRecord* b, Vector3& pos, Quaternion& rot);

  void RebuildShape(ColliderRecord* r);

  void BuildCollider(ColliderRecord* r);

  void ApplyMotionType(BodyRecord* b);

  void ApplyGravity(BodyRecord* b);

  void ApplyCcd(BodyRecord* b);

  /// Brings Bullet in line with the body's fields. Motion changes only where a field changed.
  void SyncSettings(BodyRecord* b);
  void ApplyAllSettings(BodyRecord* b);
  void ApplyDamping(BodyRecord* b);
  void ApplyConstraints(BodyRecord* b);

  void PushBodyPose(BodyRecord* b, const Vector3& p, const Quaternion& q, bool teleport);

  void BuildBody(BodyRecord* b);

  void Flush();

  // --- step ------------------------------------------------------------------

  void DetectChanges();

  void PushPoses();
  /// The colliders that have a Bullet object of their own (scenery, triggers).
  void PushColliderPoses();

  void ClampSpin(BodyRecord* b);

  void WriteBack();

  /// Brings Bullet up to date with the scene: structure, settings and transforms.
  void SyncTransforms();
  /// The part of SyncTransforms that scenery depends on: bodies' poses wait for the
  /// next step, which pushes them anyway.
  void SyncStaticGeometry();

  void Step(float dt);

  // --- contacts --------------------------------------------------------------

  static uint64_t Key(int a, int b) { return (uint64_t(uint32_t(a)) << 32) | uint32_t(b); }

  void ScanContacts();

  Pair* FindPair(uint64_t key);

  PendingExit* FindPendingExit(const Collider* a, const Collider* b);

  void DropPairsOf(ColliderRecord* r);

  static Vector3 BodyVelocity(const ColliderRecord* r);

  Collision MakeCollision(Collider* self, Collider* other, int contactIndex, bool selfIsA);

  void Deliver(EventType type, uint8_t kind, Collider* self, Collider* other, int contactIndex, bool selfIsA);

  void Dispatch();

  // --- queries -----------------------------------------------------------------

  bool Accepts(const ColliderRecord* r, int layerMask, bool triggers) const;
};

struct BroadphaseFilter : btOverlapFilterCallback {
  WorldImpl* w;
  explicit BroadphaseFilter(WorldImpl* impl) : w(impl) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    if (o0->getUserIndex() == 0 || o1->getUserIndex() == 0) return true;  // query objects
    return w->MayEverTouch(o0, o1);
  }
};

}  // namespace detail
}  // namespace engine
