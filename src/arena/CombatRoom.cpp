/*
 * Runs a room's fight from the player's entry to the reopening. Start finds the spawner and hands
 * it this room; the player's first contact closes the barriers and sets the spawner going, and
 * UnlockRoom opens them again. The triggered flag is never cleared here, so a finished room does
 * not lock a second time.
 */
#include "arena/CombatRoom.h"

#include <fmt/format.h>

#include "ai/AIBasicMovement.h"
#include "arena/Spawner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/reflect/Field.h"

namespace game {

void CombatRoom::Start() {
  mySpawner = GetComponentInChildren<Spawner>();
  if (mySpawner)
    mySpawner->InjectMyCombatRoom(this);
  else
    engine::Log(fmt::format("CombatRoom '{}': no Spawner among its children; the room never locks", name()));
}

void CombatRoom::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->CompareTag("Player") || triggered) return;
  playerTransform = other->transform();
  // Set before the check below, so a room with nothing to fight also counts as entered and later
  // contacts return early.
  triggered = true;
  // A spawner with nothing to release could never open the room again.
  if (!mySpawner || mySpawner->killsToPass <= 0) return;
  LockRoom();
  // The barriers are already closed when the spawner is told to start, so the fight begins in a
  // locked room.
  mySpawner->isTriggered = true;
  // Enemies released before the player came in were given no one to chase.
  for (const auto& enemy : mySpawner->PrefabsSpawned)
    if (enemy)
      if (auto* mover = enemy->GetComponent<AIBasicMovement>(); mover && !mover->myTarget)
        mover->myTarget = playerTransform;
}

void CombatRoom::LockRoom() {
  // Empty slots are skipped, so a room may have fewer barriers than entries in its list.
  for (const auto& locker : roomLockers)
    if (locker) locker->SetEnabled(true);
}

void CombatRoom::UnlockRoom() {
  for (const auto& locker : roomLockers)
    if (locker) locker->SetEnabled(false);
  engine::Log("Unlock!");
}

void CombatRoom::Bind() {
  engine::RegisterType<CombatRoom, engine::Component>("CombatRoom")
      .Field("roomLockers", &CombatRoom::roomLockers)  // barrier colliders, disabled in the template
      .Field("triggered", &CombatRoom::triggered)
      .Field("mySpawner", &CombatRoom::mySpawner)
      .Field("playerTransform", &CombatRoom::playerTransform)
      .Method("LockRoom", &CombatRoom::LockRoom)
      .Method("UnlockRoom", &CombatRoom::UnlockRoom);
}

}  // namespace game
