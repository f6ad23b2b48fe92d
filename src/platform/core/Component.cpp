/*
 * Passes a component's requests to its object and that object's scene, whose routine scheduler
 * runs the coroutines and delayed calls. A component without an object or scene still answers:
 * lookups give null or empty text, and scheduling does nothing.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
  // The result is a reference, so the empty text must outlive the call.
  static const std::string none;
  return gameObject_ ? gameObject_->name : none;
}

const std::string& Component::tag() const {
  static const std::string none;
  return gameObject_ ? gameObject_->tag.str() : none;
}

bool Component::CompareTag(std::string_view t) const { return gameObject_ && gameObject_->tag == t; }

void Component::SetEnabled(bool enabled) {
  // Setting the same value again must not reach the scene a second time.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Outside a scene only the flag changes.
  if (!gameObject_ || !gameObject_->scene_) return;
  if (enabled)
    gameObject_->scene_->EnableComponent(this);
  else
    gameObject_->scene_->DisableComponent(this);
}

Coroutine Component::StartCoroutine(Routine routine) {
  if (!routine.valid()) return {};
  // enabled_ is not tested, so a disabled component on an active object can still start one.
  if (!gameObject_ || !gameObject_->activeInHierarchy() || !gameObject_->scene_ || destroyRequested_) {
    LogWarning("Coroutine couldn't be started because the game object '" + name() + "' is inactive!");
    return {};
  }
  return gameObject_->scene_->routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(Coroutine handle) {
  if (handle && gameObject_ && gameObject_->scene_) gameObject_->scene_->routines().Stop(handle);
}

void Component::StopAllCoroutines() {
  if (gameObject_ && gameObject_->scene_) gameObject_->scene_->routines().StopAll(this);
}

// A rate of 0 means a single call.
void Component::Invoke(std::string_view method, float seconds) { InvokeRepeating(method, seconds, 0.f); }

void Component::InvokeRepeating(std::string_view method, float first, float rate) {
  if (!gameObject_ || !gameObject_->scene_) return;
  // Looked up now, so an unknown name warns here and not when the delay ends.
  const MethodInfo* m = GetTypeInfo().FindMethod(method);
  if (!m) {
    LogWarning("Trying to Invoke method: " + GetTypeInfo().name + "." + std::string(method) + " couldn't be called.");
    return;
  }
  gameObject_->scene_->routines().Invoke(this, m, first, rate);
}

void Component::CancelInvoke() {
  // Null selects every method; the overload below passes a name to narrow it.
  if (gameObject_ && gameObject_->scene_) gameObject_->scene_->routines().CancelInvokes(this, nullptr);
}

void Component::CancelInvoke(const std::string& method) {
  if (gameObject_ && gameObject_->scene_) gameObject_->scene_->routines().CancelInvokes(this, &method);
}

bool Component::IsInvoking(const std::string& method) const {
  return gameObject_ && gameObject_->scene_ && gameObject_->scene_->routines().IsInvoking(this, method);
}

}  // namespace engine
