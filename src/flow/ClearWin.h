// The win of a scene whose enemies stand in it from the start (the sandbox): once
// the fight is on and every fighter tagged "Enemy" is down, it raises its channel
// once, as a combat room's spawner does for the waves it releases.
#pragma once

#include "platform/core/Component.h"

namespace game {

class GameEvent;

class ClearWin : public engine::Component {
 public:
  static void Bind();

  /// Raised once when the last enemy falls (the scene wires it to the level manager's win).
  GameEvent* onCleared = nullptr;
  bool raised = false;

  void Update() override;
};

}  // namespace game
