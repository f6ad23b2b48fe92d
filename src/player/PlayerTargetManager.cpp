/*
 * Turns the player toward a held target and feeds hits to the combo counter. A target is either an
 * enemy struck within the cut-off distance or, when FaceTargetEnemy finds none held, the closest
 * one from playerEnemyManager. Update lets it go after reTargetTime, so the next aim chooses
 * afresh.
 */
#include "player/PlayerTargetManager.h"

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"
#include "player/ComboTextHandler.h"
#include "player/PlayerEnemyManager.h"

namespace game {

void PlayerTargetManager::Start() {
  if (!playerEnemyManager) playerEnemyManager = GetComponentInChildren<PlayerEnemyManager>(true);
}

void PlayerTargetManager::Update() {
  if (!myTargetEnemy) return;
  reTargetTimer += engine::Time::deltaTime;
  // With the default 0.3 and frames of 0.125 s, the target is dropped on the third frame, at
  // 0.375.
  if (reTargetTimer > reTargetTime) {
    reTargetTimer = 0.f;
    myTargetEnemy = nullptr;
  }
}

void PlayerTargetManager::FaceTargetEnemy() {
  if (!myTargetEnemy && playerEnemyManager) myTargetEnemy = playerEnemyManager->GetClosestEnemy();
  if (!myTargetEnemy) return;
  engine::Vector3 toTarget = myTargetEnemy->transform()->position() - transform()->position();
  toTarget.y = 0.f;
  // Directly above or below the target no ground direction is left, so the present facing stays.
  if (engine::math::SqrMagnitude(toTarget) > 0.f) transform()->SetRotation(engine::math::LookRotation(toTarget));
}

void PlayerTargetManager::OnEnemyHit(engine::GameObject* enemy) {
  if (!enemy || enemy->tag != "Enemy") return;
  if (!cth)
    if (engine::Scene* scene = engine::Scene::Active()) cth = scene->FindObjectOfType<ComboTextHandler>();
  // Comes before the distance test, so hits beyond the cut-off still count for the combo.
  if (cth) cth->AddToCombo(enemy);
  // A held target is kept: hitting a second enemy neither replaces it nor restarts its timer.
  if (!myTargetEnemy &&
      engine::math::Distance(enemy->transform()->position(), transform()->position()) < enemyCutOffDistance) {
    myTargetEnemy = enemy;
    reTargetTimer = 0.f;
  }
}

void PlayerTargetManager::Bind() {
  engine::RegisterType<PlayerTargetManager, engine::Component>("PlayerTargetManager")
      .Field("myTargetEnemy", &PlayerTargetManager::myTargetEnemy)
      .Field("playerEnemyManager", &PlayerTargetManager::playerEnemyManager)
      .Field("reTargetTime", &PlayerTargetManager::reTargetTime)  // seconds >= 0
      .Field("reTargetTimer", &PlayerTargetManager::reTargetTimer)
      .Field("cth", &PlayerTargetManager::cth)
      .Field("enemyCutOffDistance", &PlayerTargetManager::enemyCutOffDistance)  // metres >= 0
      .Method("FaceTargetEnemy", &PlayerTargetManager::FaceTargetEnemy)
      .Method<engine::GameObject>("OnEnemyHit", &PlayerTargetManager::OnEnemyHit);
}

}  // namespace game
