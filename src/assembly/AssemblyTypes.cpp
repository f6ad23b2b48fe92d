#include "assembly/AssemblyTypes.h"

#include "assembly/EntityController.h"
#include "platform/reflect/Field.h"

namespace game {

void RegisterAssemblyTypes() {
  using engine::Component;
  using engine::RegisterType;
  RegisterType<EntityController, Component>("EntityController")
      .Field("isPlayer", &EntityController::isPlayer)
      .Field("playerEnemyDetector", &EntityController::playerEnemyDetector)
      .Field("hf", &EntityController::hf)
      .Field("aistats", &EntityController::aistats)
      .Field("targetManager", &EntityController::targetManager);
}

}  // namespace game
