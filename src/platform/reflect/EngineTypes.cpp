/*
 * Registers the engine's base classes under their data names, so types can be looked up by name,
 * and exposes GameObject's SetActive as a named method.
 */
#include "platform/reflect/EngineTypes.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"

namespace engine {

void RegisterEngineTypes() {
  RegisterType<Component, Component>("Component");
  RegisterType<Behaviour, Component>("Behaviour");
  RegisterType<Transform, Component>("Transform");
  RegisterType<GameObject, GameObject>("GameObject").Method("SetActive", &GameObject::SetActive);
  RegisterType<DataAsset, DataAsset>("DataAsset");
}

}  // namespace engine
