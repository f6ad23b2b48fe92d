// The step: the scene pushed to Bullet, one Bullet step, poses written back, then
// the contact pairs compared with the last step's and their events delivered.
#include "platform/core/GameObject.h"
#include "platform/core/Type.h"
#include "platform/physics/JointInternal.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace engine {
namespace detail {

void WorldImpl::DetectChanges() {
  for (ColliderRecord* r : liveColliders) {
    Collider* c = r->collider;
    r->layer = c->gameObject()->layer;
    if (r->dirty) continue;
    float key[4];
    c->ShapeKey(key);
    if (c->isTrigger != r->trigger || c->center != r->centerBuilt || !std::equal(key, key + 4, r->key) ||
        c->transform()->parent() != r->parentSeen || AbsScale(c->transform()->lossyScale()) != r->scale)
      MarkDirty(r);
  }
}

void WorldImpl::PushPoses() {
  for (auto& bp : bodies) {
    BodyRecord* b = bp.get();
    SyncSettings(b);
    Transform* t = b->rb->transform();
    Vector3 p = t->position();
    Quaternion q = t->rotation();
    if (!SamePose(p, q, b->pos, b->rot)) PushBodyPose(b, p, q, !b->kinematic);
    // A solid on a child object that moved relative to its body reshapes the body.
    if (b->solids.size() > 1 || (b->direct && b->solids[0]->collider->gameObject() != b->rb->gameObject())) {
      for (ColliderRecord* c : b->solids) {
        Vector3 rp;
        Quaternion rq;
        RelativePose(c, b, rp, rq);
        if (SamePose(rp, rq, c->pos, c->rot)) continue;
        if (b->direct) {
          MarkDirty(b);
        } else {
          c->pos = rp;
          c->rot = rq;
          b->compound->updateChildTransform(c->childIndex, btTransform(ToBt(rq), ToBt(rp)), true);
        }
      }
    }
    if (!b->kinematic) ClampSpin(b);
  }
  PushColliderPoses();
}

void WorldImpl::PushColliderPoses() {
  for (ColliderRecord* r : liveColliders) {
    if (!r->object) continue;
    Vector3 p;
    Quaternion q;
    WorldPoseOf(r->collider, p, q);
    if (SamePose(p, q, r->pos, r->rot)) continue;
    r->pos = p;
    r->rot = q;
    if (!r->body) WakeAround(r->object.get());  // what it leaves behind
    r->object->setWorldTransform(btTransform(ToBt(q), ToBt(p)));
    if (!r->body) {
      world->updateSingleAabb(r->object.get());
      WakeAround(r->object.get());
      if (!r->trigger) ++staticVersion;
    }
  }
}

void WorldImpl::ClampSpin(BodyRecord* b) {
  float maxW = b->rb->maxAngularVelocity;
  btVector3 w = b->body->getAngularVelocity();
  btScalar len2 = w.length2();
  if (maxW >= 0 && len2 > btScalar(maxW) * maxW) b->body->setAngularVelocity(w * (maxW / std::sqrt(len2)));
}

void WorldImpl::WriteBack() {
  bool anyNested = false;
  for (auto& bp : bodies) {
    BodyRecord* b = bp.get();
    if (b->kinematic || !b->body->isActive()) continue;
    ClampSpin(b);
    const btTransform& tr = b->body->getWorldTransform();
    Quaternion bq = FromBt(tr.getRotation());
    Vector3 bpos = FromBt(tr.getOrigin());
    Quaternion q = b->direct ? bq * glm::inverse(b->offRot) : bq;
    Vector3 p = bpos - q * b->offPos;
    if (SamePose(p, q, b->pos, b->rot)) continue;
    b->pos = p;
    b->rot = q;
    b->rb->transform()->SetPositionAndRotation(p, q);
    anyNested |= b->nested;
  }
  // A body below another (ragdoll bones) is dragged along when its ancestor's pose is written
  // after its own; write it again, once per level of misordering.
  for (int pass = 0; anyNested && pass < 8; ++pass) {
    anyNested = false;
    for (auto& bp : bodies) {
      BodyRecord* b = bp.get();
      if (!b->nested || b->kinematic) continue;
      Transform* t = b->rb->transform();
      if (SamePose(t->position(), t->rotation(), b->pos, b->rot)) continue;
      t->SetPositionAndRotation(b->pos, b->rot);
      anyNested = true;
    }
  }
}

/// Brings Bullet up to date with the scene: structure, settings and transforms.
void WorldImpl::SyncTransforms() {
  DetectChanges();
  Flush();
  PushPoses();
  Flush();  // bodies whose solids moved on child objects
}

void WorldImpl::SyncStaticGeometry() {
  DetectChanges();
  Flush();
  PushColliderPoses();
}

void WorldImpl::Step(float dt) {
  SyncTransforms();
  SyncJoints(world.get());
  world->stepSimulation(btScalar(dt), 0, btScalar(dt));
  WriteBack();
  ScanContacts();
  Dispatch();
}

void WorldImpl::ScanContacts() {
  newPairs.clear();
  contacts.clear();
  int n = dispatcher->getNumManifolds();
  newPairIndex.Reset(std::max(size_t(n), pairs.size()));
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // Points of one collider pair come from the same manifold, one after another; a
    // manifold between two single shapes holds one pair only.
    ColliderRecord *last0 = nullptr, *last1 = nullptr;
    PairKind kind = kNone;
    bool swap = false;
    int pairIndex = -1;
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderRecord* r0 = RecordFor(o0, pt.m_index0);
      ColliderRecord* r1 = RecordFor(o1, pt.m_index1);
      if (!r0 || !r1 || r0 == r1) continue;
      if (r0 != last0 || r1 != last1) {
        last0 = r0;
        last1 = r1;
        kind = Classify(r0, r1);
        swap = r0->slot > r1->slot;
        pairIndex = -1;
      }
      if (kind == kNone) continue;
      float limit = kind == kTrigger ? 0.f : 0.01f;
      if (pt.getDistance() > limit) continue;
      if (pairIndex < 0) {
        // A pair may be seen through more than one manifold (compound shapes): one pair, contacts pooled.
        uint64_t key = swap ? Key(r1->slot, r0->slot) : Key(r0->slot, r1->slot);
        pairIndex = newPairIndex.Find(key);
        if (pairIndex < 0) {
          pairIndex = int(newPairs.size());
          newPairIndex.Insert(key, pairIndex);
          newPairs.push_back(Pair{key, uint8_t(kind), 0, -1});
        }
      }
      if (kind != kCollision) continue;
      Pair& pair = newPairs[size_t(pairIndex)];
      if (pair.contacts < 0) {
        pair.contacts = int(contacts.size());
        contacts.emplace_back();
      }
      ContactData& cd = contacts[size_t(pair.contacts)];
      if (cd.count >= 4) continue;
      cd.point[cd.count] = FromBt(pt.getPositionWorldOnB());
      Vector3 nrm = FromBt(pt.m_normalWorldOnB);
      cd.normalOnB[cd.count] = swap ? -nrm : nrm;
      cd.distance[cd.count] = float(pt.getDistance());
      ++cd.count;
    }
  }
  // Against the last step's pairs: the ones gone exit first (in the order they were
  // found then), then this step's in the order found now, each an enter or a stay (a
  // pair whose kind changed exits, then enters).
  events.clear();
  auto colliderAt = [this](uint64_t key, bool high) {
    return colliderSlots[size_t(high ? (key >> 32) : (key & 0xffffffffu))]->collider;
  };
  auto push = [&](EventType type, const Pair& p, uint8_t entered) {
    events.push_back(
        Event{type, p.kind, entered, p.key, colliderAt(p.key, true), colliderAt(p.key, false), p.contacts});
  };
  for (const Pair& old : pairs)
    if (newPairIndex.Find(old.key) < 0) push(kExit, old, old.entered);
  for (Pair& now : newPairs) {
    const int before = pairIndex.Find(now.key);
    if (before < 0) {
      push(kEnter, now, 0);
      continue;
    }
    const Pair& old = pairs[size_t(before)];
    if (old.kind == now.kind) {
      now.entered = old.entered;
      push(kStay, now, 0);
    } else {
      push(kExit, old, old.entered);
      push(kEnter, now, 0);
    }
  }
  pairs.swap(newPairs);
  pairIndex.swap(newPairIndex);
}

Pair* WorldImpl::FindPair(uint64_t key) {
  const int i = pairIndex.Find(key);
  return i >= 0 ? &pairs[size_t(i)] : nullptr;
}

PendingExit* WorldImpl::FindPendingExit(const Collider* a, const Collider* b) {
  for (size_t i = pendingExits.size(); i-- > 0;)
    if (pendingExits[i].a.get() == a && pendingExits[i].b.get() == b) return &pendingExits[i];
  return nullptr;
}

void WorldImpl::DropPairsOf(ColliderRecord* r) {
  uint32_t s = uint32_t(r->slot);
  size_t w = 0;
  for (size_t i = 0; i < pairs.size(); ++i) {
    Pair& p = pairs[i];
    if (uint32_t(p.key >> 32) == s || uint32_t(p.key) == s) {
      // Kept even when no side has entered yet: an enter still due in this dispatch finds it.
      pendingExits.push_back(PendingExit{Ptr<Collider>(colliderSlots[size_t(p.key >> 32)]->collider),
                                         Ptr<Collider>(colliderSlots[size_t(p.key & 0xffffffffu)]->collider), p.kind,
                                         p.entered});
      continue;
    }
    pairs[w++] = p;
  }
  if (w == pairs.size()) return;
  pairs.resize(w);
  // The survivors moved up: index them afresh (rare: a collider left the world).
  pairIndex.Reset(pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) pairIndex.Insert(pairs[i].key, int(i));
}

Vector3 WorldImpl::BodyVelocity(const ColliderRecord* r) {
  const BodyRecord* b = r ? r->body : nullptr;
  return b && b->body && !b->kinematic ? FromBt(b->body->getLinearVelocity()) : Vector3(0.f);
}

Collision WorldImpl::MakeCollision(Collider* self, Collider* other, int contactIndex, bool selfIsA) {
  Collision col;
  col.collider = other;
  ColliderRecord* orec = other->record();
  ColliderRecord* srec = self->record();
  Rigidbody* orb = orec && orec->body ? orec->body->rb : nullptr;
  col.rigidbody = orb;
  col.relativeVelocity = BodyVelocity(orec) - BodyVelocity(srec);
  if (contactIndex >= 0) {
    const ContactData& cd = contacts[size_t(contactIndex)];
    col.contactCount = cd.count;
    for (int k = 0; k < cd.count; ++k) {
      ContactPoint& cp = col.contacts[k];
      cp.point = cd.point[k];
      cp.normal = selfIsA ? cd.normalOnB[k] : -cd.normalOnB[k];
      cp.separation = cd.distance[k];
      cp.thisCollider = self;
      cp.otherCollider = other;
    }
  }
  return col;
}

void WorldImpl::Deliver(EventType type, uint8_t kind, Collider* self, Collider* other, int contactIndex, bool selfIsA) {
  if (!self->IsAlive() || !other->IsAlive()) return;
  GameObject* go = self->gameObject();
  if (!go || !go->activeInHierarchy()) return;
  if (!(kind == kTrigger ? go->hearsTriggers() : go->hearsCollisions())) return;
  // Physics messages reach every component of the object that handles them, disabled ones
  // included, as in the usual engine semantics game code is written against. A handler may
  // destroy the object; its memory lasts until the end of the frame.
  Collision col;
  bool collisionBuilt = false;
  for (size_t i = 0; go->IsAlive() && i < go->components().size(); ++i) {
    Component* c = go->components()[i].get();
    const TypeInfo& t = c->GetTypeInfo();
    // An object whose type was never bound (none in the game) hears everything.
    bool handles = !t.isComponent || (kind == kTrigger ? t.hasTriggerEvents : t.hasCollisionEvents);
    if (!handles) continue;
    if (!c->IsAlive() || !go->activeInHierarchy()) continue;
    if (!other->IsAlive()) return;
    if (kind == kTrigger) {
      if (type == kEnter)
        c->OnTriggerEnter(other);
      else if (type == kStay)
        c->OnTriggerStay(other);
      else
        c->OnTriggerExit(other);
    } else {
      if (!collisionBuilt) {
        col = MakeCollision(self, other, type == kExit ? -1 : contactIndex, selfIsA);
        collisionBuilt = true;
      }
      if (type == kEnter)
        c->OnCollisionEnter(col);
      else if (type == kStay)
        c->OnCollisionStay(col);
      else
        c->OnCollisionExit(col);
    }
  }
}

void WorldImpl::Dispatch() {
  // Exits of colliders that left the world since the last step come first.
  deliveringExits.swap(pendingExits);
  for (PendingExit& e : deliveringExits) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) continue;
    if (e.entered & 1) Deliver(kExit, e.kind, a, b, -1, true);
    if (e.entered & 2) Deliver(kExit, e.kind, b, a, -1, false);
  }
  deliveringExits.clear();
  for (size_t i = 0; i < events.size(); ++i) {
    Event e = events[i];
    if (!e.a->IsAlive() || !e.b->IsAlive()) continue;
    switch (e.type) {
      case kExit:
        if (e.entered & 1) Deliver(kExit, e.kind, e.a, e.b, -1, true);
        if (e.entered & 2) Deliver(kExit, e.kind, e.b, e.a, -1, false);
        break;
      case kEnter:
      case kStay:
        for (int side = 0; side < 2; ++side) {
          uint8_t* entered = nullptr;
          if (Pair* p = FindPair(e.key)) {
            entered = &p->entered;
          } else {
            // A handler ended the pair during this dispatch (disabled a collider, deactivated an
            // object). The other side still hears the enter of this step, then its exit.
            if (e.type != kEnter) break;
            PendingExit* x = FindPendingExit(e.a, e.b);
            if (!x) break;
            if (!(side == 0 ? e.a : e.b)->record()) continue;  // the side that left hears nothing
            entered = &x->entered;
          }
          uint8_t bit = uint8_t(1 << side);
          if (e.type == kEnter) {
            *entered |= bit;
          } else if (!(*entered & bit)) {
            continue;
          }
          if (side == 0)
            Deliver(e.type, e.kind, e.a, e.b, e.contacts, true);
          else
            Deliver(e.type, e.kind, e.b, e.a, e.contacts, false);
        }
        break;
    }
  }
}

}  // namespace detail
}  // namespace engine
