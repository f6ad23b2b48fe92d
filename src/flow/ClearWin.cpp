#include "flow/ClearWin.h"

#include "core/EntityStats.h"
#include "core/GameEvent.h"
#include "core/GameStateManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/reflect/Field.h"

namespace game {

void ClearWin::Update() {
  if (raised) return;
  auto* state = GameStateManager::Instance.get();
  if (!state || state->gameState != GameStateManager::GameState::Play) return;
  bool anyEnemy = false;
  // Looked at every frame: one list kept for every room's check allocates nothing.
  static std::vector<engine::GameObject*> enemies;
  engine::Scene::FindGameObjectsWithTag("Enemy", enemies);
  for (engine::GameObject* enemy : enemies) {
    auto* stats = enemy->GetComponent<EntityStats>();
    if (!stats) continue;
    anyEnemy = true;
    if (stats->health > 0) return;
  }
  if (!anyEnemy) return;  // enemies that have not arrived yet are not a win
  raised = true;
  engine::Log("Room cleared");
  if (onCleared) onCleared->Raise();
}

void ClearWin::Bind() {
  engine::RegisterType<ClearWin, engine::Component>("ClearWin")
      .Field("onCleared", &ClearWin::onCleared)
      .Field("raised", &ClearWin::raised);
}

}  // namespace game
