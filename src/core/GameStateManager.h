// The game-state singleton: tells every fighter whether play is running.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class GameStateManager : public engine::Component {
 public:
  static void Bind();

  enum class GameState { Start = 0, Play = 1, End = 2 };

  /// The current manager; the newest one wins.
  static inline engine::Ptr<GameStateManager> Instance;

  GameState gameState = GameState::Start;
  bool playerAlive = false;

  void Awake() override;
  void Start() override;
  /// Reached through wired responses only.
  void StartGame();
  void OnPlayerDied();

  /// True when a manager exists and its state is Play.
  static bool IsPlaying() { return Instance && Instance->gameState == GameState::Play; }
};

}  // namespace game
