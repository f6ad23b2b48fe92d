#include "core/CoreTypes.h"

#include "core/AnimCoreTypes.h"
#include "core/GameEventListener.h"
#include "core/GameStateManager.h"
#include "core/VariableAssets.h"

namespace game {

void RegisterCoreTypes() {
  using engine::Component;
  using engine::DataAsset;
  using engine::RegisterType;
  RegisterType<BooleanSO, DataAsset>("BooleanSO");
  RegisterType<IntSO, DataAsset>("IntSO");
  RegisterType<FloatVariableRangeSO, DataAsset>("FloatVariableRangeSO");
  RegisterType<GameObjectSO, DataAsset>("GameObjectSO");
  RegisterType<GameEvent, DataAsset>("GameEvent").Method("Raise", &GameEvent::Raise);
  RegisterType<GameObjectEvent, DataAsset>("GameObjectEvent")
      .Method<engine::GameObject>("Raise", &GameObjectEvent::Raise);
  RegisterType<GameEventListener, Component>("GameEventListener")
      .Method("OnEventRaised", &GameEventListener::OnEventRaised);
  RegisterType<GameObjectEventListener, Component>("GameObjectEventListener")
      .Method<engine::GameObject>("OnEventRaised", &GameObjectEventListener::OnEventRaised);
  RegisterType<GameStateManager, Component>("GameStateManager")
      .Method("StartGame", &GameStateManager::StartGame)
      .Method("OnPlayerDied", &GameStateManager::OnPlayerDied);
  RegisterAnimCoreTypes();
}

}  // namespace game
