#include "player/PlayerTypes.h"

// Registration copies components, so every referenced type must be complete here.
#include "core/EntityActionHolder.h"
#include "core/EntityActionManager.h"
#include "core/EntityStats.h"
#include "core/GameEvent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Field.h"
#include "platform/ui/Joystick.h"
#include "player/CamFollow.h"
#include "player/CameraCuller.h"
#include "player/ComboTextHandler.h"
#include "player/PlayerActionButton.h"
#include "player/PlayerEnemyManager.h"
#include "player/PlayerMovement.h"
#include "player/PlayerStats.h"
#include "player/PlayerTargetManager.h"
#include "ui/BarScript.h"
#include "ui/CanvasHelper.h"

namespace game {

void RegisterPlayerTypes() {
  using engine::Component;
  using engine::GameObject;
  using engine::RegisterType;
  RegisterType<PlayerStats, EntityStats>("PlayerStats")
      .Field("healthBar", &PlayerStats::healthBar)
      .Field("shieldBar", &PlayerStats::shieldBar)
      .Field("onPlayerDie", &PlayerStats::onPlayerDie)
      .Method("GetExtraHP", &PlayerStats::GetExtraHP);
  using PM = PlayerMovement;
  RegisterType<PlayerMovement, EntityMovement>("PlayerMovement")
      .Field("playerJoystick", &PM::playerJoystick)
      .Field("threshHold", &PM::threshHold)
      .Field("isKeyboard", &PM::isKeyboard)
      .Field("horizontal", &PM::horizontal)
      .Field("vertical", &PM::vertical)
      .Field("eac", &PM::eac)
      .Field("ch", &PM::ch)
      .Field("le", &PM::le)
      .Field("letimer", &PM::letimer);
  RegisterType<PlayerActionButton, Component>("PlayerActionButton")
      .Field("entityActionManager", &PlayerActionButton::entityActionManager)
      .Field("holdDown", &PlayerActionButton::holdDown)
      .Field("normalAction", &PlayerActionButton::normalAction)
      .Method("DoOnHoldDown", &PlayerActionButton::DoOnHoldDown)
      .Method("DoOnRelease", &PlayerActionButton::DoOnRelease);
  RegisterType<PlayerActionButtonAlt, PlayerActionButton>("PlayerActionButtonAlt")
      .Field("altThreshhold", &PlayerActionButtonAlt::altThreshhold)
      .Field("altAction", &PlayerActionButtonAlt::altAction)
      .Method("DoOnHoldDown", &PlayerActionButtonAlt::DoOnHoldDown)
      .Method("DoOnRelease", &PlayerActionButtonAlt::DoOnRelease);
  RegisterType<PlayerActionButtonHoldActivator, PlayerActionButton>("PlayerActionButtonHoldActivator")
      .Method("DoOnHoldDown", &PlayerActionButtonHoldActivator::DoOnHoldDown)
      .Method("DoOnRelease", &PlayerActionButtonHoldActivator::DoOnRelease);
  RegisterType<PlayerEnemyManager, Component>("PlayerEnemyManager")
      .Field("EnemiesAround", &PlayerEnemyManager::EnemiesAround)
      .Field("smallestDistance", &PlayerEnemyManager::smallestDistance)
      .Field("myClosestEnemy", &PlayerEnemyManager::myClosestEnemy)
      .Method<GameObject>("OnEnemyDied", &PlayerEnemyManager::OnEnemyDied);
  using PTM = PlayerTargetManager;
  RegisterType<PlayerTargetManager, Component>("PlayerTargetManager")
      .Field("myTargetEnemy", &PTM::myTargetEnemy)
      .Field("playerEnemyManager", &PTM::playerEnemyManager)
      .Field("reTargetTime", &PTM::reTargetTime)
      .Field("reTargetTimer", &PTM::reTargetTimer)
      .Field("cth", &PTM::cth)
      .Field("enemyCutOffDistance", &PTM::enemyCutOffDistance)
      .Method("FaceTargetEnemy", &PTM::FaceTargetEnemy)
      .Method<GameObject>("OnEnemyHit", &PTM::OnEnemyHit);
  ComboTextHandler::Bind();
  ComboBase::Bind();
  CamFollow::Bind();
  CameraCuller::Bind();
}

}  // namespace game
