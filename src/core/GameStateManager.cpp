#include "core/GameStateManager.h"

#include "platform/core/Scene.h"

namespace game {

void GameStateManager::Awake() {
  if (Instance && Instance.get() != this) engine::Destroy(Instance.get());
  Instance = this;
}

void GameStateManager::Start() { playerAlive = true; }

void GameStateManager::StartGame() { gameState = GameState::Play; }

void GameStateManager::OnPlayerDied() {
  playerAlive = false;
  gameState = GameState::End;
}

}  // namespace game
