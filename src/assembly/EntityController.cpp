/*
 * Turns a fighter into the player or an enemy, depending on isPlayer as it stands when Awake runs.
 * Awake first looks up what both branches need, then enables the components its role uses and
 * destroys the other role's. The tag is set in the same pass, and an enemy also gains a navigation
 * agent and an attack manager.
 */
#include "assembly/EntityController.h"

#include <vector>

#include "ai/AIAttackManager.h"
#include "ai/AIBasicMovement.h"
#include "ai/AIStats.h"
#include "combat/EntityCasting.h"
#include "combat/HitEffect.h"
#include "core/EntityAirThrowability.h"
#include "core/GameEventListener.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/reflect/Field.h"
#include "player/PlayerMovement.h"
#include "player/PlayerStats.h"
#include "player/PlayerTargetManager.h"

namespace game {
namespace {
// Null is skipped, so a fighter may lack a component that its role would switch on.
void Enable(engine::Component* c) {
  if (c) c->SetEnabled(true);
}
// Removed at once so that a removed component never wakes up.
void Remove(engine::Component* c) {
  if (c) engine::DestroyImmediate(c);
}
}  // namespace

void EntityController::Awake() {
  hf = GetComponent<HitEffect>();
  // A reference that is already set is kept, while hf above is looked up afresh each time.
  if (!aistats) aistats = GetComponent<AIStats>();
  // Off for both roles at first: the player branch switches it back on, the enemy branch destroys
  // it.
  if (targetManager) targetManager->SetEnabled(false);
  std::vector<GameObjectEventListener*> listeners = GetComponents<GameObjectEventListener>();

  if (isPlayer) {
    Enable(targetManager);
    Remove(aistats);
    Remove(GetComponent<AIBasicMovement>());  // the flee mover derives from it
    gameObject()->tag = "Player";
    for (auto* listener : listeners) Enable(listener);
    Enable(GetComponent<EntityCasting>());
    Enable(GetComponent<PlayerMovement>());
    Enable(GetComponent<PlayerStats>());
    Enable(hf);
  } else {
    Remove(targetManager);
    if (auto* air = GetComponent<EntityAirThrowability>()) air->keepInAirTime = 0.3f;
    gameObject()->tag = "Enemy";
    for (auto* listener : listeners) Remove(listener);
    Remove(hf);
    Remove(GetComponent<PlayerStats>());
    Remove(GetComponent<PlayerMovement>());
    // Added before the mover is enabled, so the agent is already on the object by then.
    gameObject()->AddComponent<engine::NavMeshAgent>();
    auto* mover = GetComponent<AIBasicMovement>();
    Enable(GetComponent<EntityCasting>());
    Enable(mover);
    Enable(aistats);
    auto* decisions = gameObject()->AddComponent<AIAttackManager>();
    decisions->InjectMovement(mover);
  }
  if (playerEnemyDetector) playerEnemyDetector->SetActive(isPlayer);
}

void EntityController::Bind() {
  engine::RegisterType<EntityController, engine::Component>("EntityController")
      .Field("isPlayer", &EntityController::isPlayer)
      .Field("playerEnemyDetector", &EntityController::playerEnemyDetector)
      .Field("hf", &EntityController::hf)
      .Field("aistats", &EntityController::aistats)
      .Field("targetManager", &EntityController::targetManager);
}

}  // namespace game
