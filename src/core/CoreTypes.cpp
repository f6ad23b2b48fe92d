#include "core/CoreTypes.h"

#include "core/AnimCoreTypes.h"
#include "core/GameEventListener.h"
#include "core/GameStateManager.h"
#include "core/VariableAssets.h"
#include "platform/reflect/Field.h"

namespace game {

void RegisterCoreTypes() {
  using engine::Component;
  using engine::DataAsset;
  using engine::RegisterType;
  // Field names and order are also the saved form of these assets.
  RegisterType<BooleanSO, DataAsset>("BooleanSO").Field("Boolean", &BooleanSO::Boolean);
  RegisterType<IntSO, DataAsset>("IntSO").Field("Name", &IntSO::Name).Field("Integer", &IntSO::Integer);
  RegisterType<FloatVariableRangeSO, DataAsset>("FloatVariableRangeSO")
      .Field("UseDescription", &FloatVariableRangeSO::UseDescription)
      .Field("Description", &FloatVariableRangeSO::Description)
      .Field("Value", &FloatVariableRangeSO::Value);
  RegisterType<GameObjectSO, DataAsset>("GameObjectSO").Field("Prefab", &GameObjectSO::Prefab);
  RegisterType<GameEvent, DataAsset>("GameEvent").Method("Raise", &GameEvent::Raise);
  RegisterType<GameObjectEvent, DataAsset>("GameObjectEvent")
      .Method<engine::GameObject>("Raise", &GameObjectEvent::Raise);
  RegisterType<GameEventListener, Component>("GameEventListener")
      .Field("Event", &GameEventListener::Event)
      .Field("Response", &GameEventListener::Response)
      .Method("OnEventRaised", &GameEventListener::OnEventRaised);
  RegisterType<GameObjectEventListener, Component>("GameObjectEventListener")
      .Field("Event", &GameObjectEventListener::Event)
      .Field("Response", &GameObjectEventListener::Response)
      .Method<engine::GameObject>("OnEventRaised", &GameObjectEventListener::OnEventRaised);
  engine::RegisterEnum<GameStateManager::GameState>({{"Start", 0}, {"Play", 1}, {"End", 2}});
  RegisterType<GameStateManager, Component>("GameStateManager")
      .Field("gameState", &GameStateManager::gameState)
      .Field("playerAlive", &GameStateManager::playerAlive)
      .Method("StartGame", &GameStateManager::StartGame)
      .Method("OnPlayerDied", &GameStateManager::OnPlayerDied);
  RegisterAnimCoreTypes();
}

}  // namespace game
