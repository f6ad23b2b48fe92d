// The player's auto-aim: holds a target for a moment, otherwise picks the
// closest enemy, and passes the player's hits on to the combo counter.
#pragma once

#include "core/FighterHooks.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "player/ComboTextHandler.h"
#include "player/PlayerEnemyManager.h"

namespace game {

class PlayerTargetManager : public engine::Component, public FighterAim {
 public:
  static void Bind();

  engine::Ptr<engine::GameObject> myTargetEnemy;
  engine::Ptr<PlayerEnemyManager> playerEnemyManager;
  /// Seconds a target is held.
  float reTargetTime = 0.3f;
  float reTargetTimer = 0.f;
  engine::Ptr<ComboTextHandler> cth;
  /// A struck enemy farther than this is not adopted as target.
  float enemyCutOffDistance = 20.f;

  void Start() override;
  void Update() override;

  /// Turns the player toward its target on the ground plane, picking one if none is held.
  void FaceTargetEnemy() override;
  /// Reached through the player's hit channel.
  void OnEnemyHit(engine::GameObject* enemy);
};

}  // namespace game
