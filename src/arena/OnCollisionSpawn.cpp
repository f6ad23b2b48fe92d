/*
 * Clears RegionEntered on the Spawner of the same object during Awake; without a Spawner there it
 * does nothing.
 */
#include "arena/OnCollisionSpawn.h"

#include "arena/Spawner.h"
#include "platform/reflect/Field.h"

namespace game {

void OnCollisionSpawn::Awake() {
  if (auto* spawner = GetComponent<Spawner>()) spawner->RegionEntered = false;
}

void OnCollisionSpawn::Bind() { engine::RegisterType<OnCollisionSpawn, engine::Component>("OnCollisionSpawn"); }

}  // namespace game
