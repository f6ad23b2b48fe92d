/*
 * Forwards static calls to the running PhysicsWorld, which is fetched afresh on each call rather
 * than kept. Settings made while there is no world are dropped, not saved for the next one. The
 * allocating OverlapSphere goes through OverlapSphereNonAlloc, and the two Raycast forms differ
 * only in whether a hit is handed back.
 */
#include "platform/physics/Physics.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

// A default RaycastHit has no collider, so both lookups give null on it.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

Vector3 Physics::gravity() {
  PhysicsWorld* w = PhysicsWorld::Get();
  // With no world this answers the usual 9.81 downward, whatever SetGravity was last given.
  return w ? w->gravity() : Vector3(0.f, -9.81f, 0.f);
}

void Physics::SetGravity(const Vector3& g) {
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->SetGravity(g);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->IgnoreLayerCollision(a, b, ignore);
}

void Physics::KeepRecords(GameObject* root) {
  PhysicsWorld* w = PhysicsWorld::Get();
  if (!w || !root) return;
  for (Collider* c : root->GetComponentsInChildren<Collider>(true)) w->KeepRecord(c);
  for (Rigidbody* rb : root->GetComponentsInChildren<Rigidbody>(true)) w->KeepRecord(rb);
}

void Physics::KeepRecord(Collider* c) {
  if (PhysicsWorld* w = PhysicsWorld::Get(); w && c) w->KeepRecord(c);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  PhysicsWorld* w = PhysicsWorld::Get();
  return w && w->GetIgnoreLayerCollision(a, b);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = PhysicsWorld::Get();
  // With no world `hit` keeps whatever the caller had in it, so read it only after true.
  return w && w->Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  PhysicsWorld* w = PhysicsWorld::Get();
  return w && w->Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  OverlapSphereNonAlloc(position, radius, out, layerMask, triggers);
  return out;
}

int Physics::OverlapSphereNonAlloc(const Vector3& position, float radius, std::vector<Collider*>& results,
                                   int layerMask, QueryTriggerInteraction triggers) {
  // Cleared before the world is looked up, so colliders from an earlier call never remain when
  // there is none.
  results.clear();
  PhysicsWorld* w = PhysicsWorld::Get();
  return w ? w->OverlapSphere(position, radius, results, layerMask, triggers) : 0;
}

}  // namespace engine
