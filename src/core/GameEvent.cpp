#include "core/GameEvent.h"

#include <algorithm>

#include "core/GameEventListener.h"
#include "platform/reflect/Field.h"

namespace game {
namespace {
template <class L>
void Append(std::vector<L*>& list, L* listener) {
  if (listener && std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}
template <class L>
void Remove(std::vector<L*>& list, L* listener) {
  auto it = std::find(list.begin(), list.end(), listener);
  if (it != list.end()) list.erase(it);
}
}  // namespace

// The walk goes from the end to the front and re-reads the list at every step,
// so a listener that unregisters while it is notified makes no one skipped or
// repeated. A response may remove several listeners at once; an index past the
// end is then skipped rather than read.
void GameEvent::Raise() {
  for (int i = int(eventListeners.size()) - 1; i >= 0; --i)
    if (size_t(i) < eventListeners.size()) eventListeners[size_t(i)]->OnEventRaised();
}
void GameEvent::RegisterListener(GameEventListener* listener) { Append(eventListeners, listener); }
void GameEvent::UnregisterListener(GameEventListener* listener) { Remove(eventListeners, listener); }

void GameObjectEvent::Raise(engine::GameObject* go) {
  for (int i = int(eventListeners.size()) - 1; i >= 0; --i)
    if (size_t(i) < eventListeners.size()) eventListeners[size_t(i)]->OnEventRaised(go);
}
void GameObjectEvent::RegisterListener(GameObjectEventListener* listener) { Append(eventListeners, listener); }
void GameObjectEvent::UnregisterListener(GameObjectEventListener* listener) { Remove(eventListeners, listener); }

void GameEventListener::OnEnable() {
  if (Event) Event->RegisterListener(this);
}
void GameEventListener::OnDisable() {
  if (Event) Event->UnregisterListener(this);
}
void GameEventListener::OnEventRaised() { Response.Invoke(); }

void GameObjectEventListener::OnEnable() {
  if (Event) Event->RegisterListener(this);
}
void GameObjectEventListener::OnDisable() {
  if (Event) Event->UnregisterListener(this);
}
void GameObjectEventListener::OnEventRaised(engine::GameObject* go) { Response.Invoke(go); }

void GameEvent::Bind() {
  engine::RegisterType<GameEvent, engine::DataAsset>("GameEvent").Method("Raise", &GameEvent::Raise);
}

void GameObjectEvent::Bind() {
  engine::RegisterType<GameObjectEvent, engine::DataAsset>("GameObjectEvent")
      .Method<engine::GameObject>("Raise", &GameObjectEvent::Raise);
}

}  // namespace game
