// Listener components that connect an event channel to designer-wired responses.
#pragma once

#include "core/GameEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Response.h"

namespace game {

/// A response list whose callbacks take one scene object.
using EventGameObject = engine::Response<engine::GameObject*>;

class GameEventListener : public engine::Component {
 public:
  static void Bind();

  GameEvent* Event = nullptr;
  engine::Response<> Response;

  void OnEnable() override;
  void OnDisable() override;
  void OnEventRaised();
};

class GameObjectEventListener : public engine::Component {
 public:
  static void Bind();

  GameObjectEvent* Event = nullptr;
  EventGameObject Response;

  void OnEnable() override;
  void OnDisable() override;
  void OnEventRaised(engine::GameObject* go);
};

}  // namespace game
