/*
 * Holds the play state behind IsPlaying: StartGame enters Play, OnPlayerDied leaves it for End,
 * and both are also bound by name.
 */
#include "core/GameStateManager.h"

#include "platform/core/Scene.h"
#include "platform/reflect/Field.h"

namespace game {

void GameStateManager::Awake() {
  // Destroys only the older manager component, before Instance moves to the newcomer; the identity
  // test keeps a repeated Awake from destroying this one.
  if (Instance && Instance.get() != this) engine::Destroy(Instance.get());
  Instance = this;
}

// Leaves gameState untouched, so play does not begin here.
void GameStateManager::Start() { playerAlive = true; }

void GameStateManager::StartGame() { gameState = GameState::Play; }

void GameStateManager::OnPlayerDied() {
  playerAlive = false;
  gameState = GameState::End;
}

void GameStateManager::Bind() {
  engine::RegisterEnum<GameState>({{"Start", 0}, {"Play", 1}, {"End", 2}});
  engine::RegisterType<GameStateManager, engine::Component>("GameStateManager")
      .Field("gameState", &GameStateManager::gameState)
      .Field("playerAlive", &GameStateManager::playerAlive)
      .Method("StartGame", &GameStateManager::StartGame)
      .Method("OnPlayerDied", &GameStateManager::OnPlayerDied);
}

}  // namespace game
