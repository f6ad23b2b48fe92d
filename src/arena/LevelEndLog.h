// Announces the end of a level in the log: wired to the win and player-death
// channels until the level flow takes them over. Each ending is written once.
#pragma once

#include "platform/core/Component.h"

namespace game {

class LevelEndLog : public engine::Component {
 public:
  bool won = false;
  bool lost = false;

  void OnLevelWon();
  void OnPlayerDied();

  static void Bind();
};

}  // namespace game
