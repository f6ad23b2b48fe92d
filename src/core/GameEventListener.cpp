/*
 * Registers both listener components by name, exposing the channel, the response list and the
 * notify method to reflection; their enable, disable and notify bodies are in GameEvent.cpp.
 */
#include "core/GameEventListener.h"

#include "platform/reflect/Field.h"

namespace game {

void GameEventListener::Bind() {
  engine::RegisterType<GameEventListener, engine::Component>("GameEventListener")
      .Field("Event", &GameEventListener::Event)
      .Field("Response", &GameEventListener::Response)
      .Method("OnEventRaised", &GameEventListener::OnEventRaised);
}

void GameObjectEventListener::Bind() {
  // The explicit template argument gives the type of the scene object that the bound method
  // receives.
  engine::RegisterType<GameObjectEventListener, engine::Component>("GameObjectEventListener")
      .Field("Event", &GameObjectEventListener::Event)
      .Field("Response", &GameObjectEventListener::Response)
      .Method<engine::GameObject>("OnEventRaised", &GameObjectEventListener::OnEventRaised);
}

}  // namespace game
