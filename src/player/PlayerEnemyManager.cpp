/*
 * Keeps a list of enemies near the player and picks the closest on request. Entering the trigger
 * adds a living enemy that is not yet listed, a death notice takes it out, and leaving the trigger
 * changes nothing here. Each search first drops entries that read null, then stores its result in
 * myClosestEnemy as well as returning it.
 */
#include "player/PlayerEnemyManager.h"

#include <algorithm>
#include <limits>

#include "core/EntityStats.h"
#include "core/PhysicsBridge.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"

namespace game {

void PlayerEnemyManager::OnTriggerEnter(engine::Collider* other) {
  engine::GameObject* go = physics::ContactObject(other);
  if (!go || go->tag != "Enemy") return;
  // An enemy that comes back enters again. Without this check OnEnemyDied, which erases only the
  // first match, would leave a copy behind.
  for (const auto& known : EnemiesAround)
    if (known.get() == go) return;
  auto* stats = go->GetComponent<EntityStats>();
  if (stats && stats->isAlive) EnemiesAround.emplace_back(go);
}

void PlayerEnemyManager::OnEnemyDied(engine::GameObject* deadEnemy) {
  auto it = std::find_if(EnemiesAround.begin(), EnemiesAround.end(),
                         [deadEnemy](const auto& e) { return e.get() == deadEnemy; });
  if (it != EnemiesAround.end()) EnemiesAround.erase(it);
}

engine::GameObject* PlayerEnemyManager::GetClosestEnemy() {
  smallestDistance = std::numeric_limits<float>::infinity();
  // Enemies returned to the pool or destroyed read null; they are no candidates.
  std::erase_if(EnemiesAround, [](const auto& e) { return !e; });
  engine::GameObject* closest = nullptr;
  // A sole candidate is taken without measuring, so smallestDistance stays infinite in that case.
  if (EnemiesAround.size() == 1) {
    closest = EnemiesAround.front();
  } else if (EnemiesAround.size() > 1) {
    const engine::Vector3 here = transform()->position();
    for (const auto& enemy : EnemiesAround) {
      const float d = engine::math::Distance(here, enemy->transform()->position());
      // With distances 4, 2.5 and 2.5 the second enemy wins, as an equal distance does not replace
      // it.
      if (d < smallestDistance) {
        smallestDistance = d;
        closest = enemy;
      }
    }
  } else {
    engine::Log("No Enemies to find");
  }
  myClosestEnemy = closest;
  return closest;
}

void PlayerEnemyManager::Bind() {
  engine::RegisterType<PlayerEnemyManager, engine::Component>("PlayerEnemyManager")
      .Field("EnemiesAround", &PlayerEnemyManager::EnemiesAround)
      .Field("smallestDistance", &PlayerEnemyManager::smallestDistance)
      .Field("myClosestEnemy", &PlayerEnemyManager::myClosestEnemy)
      .Method<engine::GameObject>("OnEnemyDied", &PlayerEnemyManager::OnEnemyDied);
}

}  // namespace game
