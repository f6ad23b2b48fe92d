// Event channels: data assets through which a sender notifies any number of
// listener components without knowing them.
#pragma once

#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/core/GameObject.h"

namespace game {

class GameEventListener;
class GameObjectEventListener;

/// A channel without argument.
class GameEvent : public engine::DataAsset {
 public:
  static void Bind();

  /// In registration order; a listener is here exactly while it is enabled.
  std::vector<GameEventListener*> eventListeners;

  /// Notifies listeners from the most recently registered to the first.
  void Raise();
  void RegisterListener(GameEventListener* listener);
  void UnregisterListener(GameEventListener* listener);
};

/// A channel with one scene-object argument.
class GameObjectEvent : public engine::DataAsset {
 public:
  static void Bind();

  std::vector<GameObjectEventListener*> eventListeners;

  void Raise(engine::GameObject* go);
  void RegisterListener(GameObjectEventListener* listener);
  void UnregisterListener(GameObjectEventListener* listener);
};

}  // namespace game
