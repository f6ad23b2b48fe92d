// Decides whether a fighter template is the player or an enemy and strips the
// other role's components before any of them is set up.
#pragma once

#include "core/FighterHooks.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class HitEffect;
class AIStats;
class PlayerTargetManager;

class EntityController : public engine::Component, public FighterRole {
 public:
  static void Bind();

  bool isPlayer = false;
  engine::Ptr<engine::GameObject> playerEnemyDetector;
  engine::Ptr<HitEffect> hf;
  engine::Ptr<AIStats> aistats;
  engine::Ptr<PlayerTargetManager> targetManager;

  /// The role switch runs when the fighter is created, before any first-active step.
  void Awake() override;
  bool IsPlayerRole() const override { return isPlayer; }
};

}  // namespace game
