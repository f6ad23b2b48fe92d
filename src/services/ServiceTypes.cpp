#include "services/ServiceTypes.h"

#include "platform/reflect/Field.h"
#include "services/ObjectPooler.h"
#include "services/PersistentSO.h"

namespace game {

void RegisterServiceTypes() {
  using engine::Component;
  using engine::RegisterType;
  engine::RegisterRecord<ObjectPooler::Pool>("Pool")
      .Field("prefab", &ObjectPooler::Pool::prefab)
      .Field("size", &ObjectPooler::Pool::size, {0, 4096});  // objects made up front
  RegisterType<ObjectPooler, Component>("ObjectPooler")
      .Field("masterParent", &ObjectPooler::masterParent)
      .Field("pooledObjectParent", &ObjectPooler::pooledObjectParent)
      .Field("pools", &ObjectPooler::pools);
  RegisterType<PersistentSO, Component>("PersistentSO")
      .Field("persisterName", &PersistentSO::persisterName)
      .Field("objectsToPersist", &PersistentSO::objectsToPersist)
      .Field("shouldSave", &PersistentSO::shouldSave)
      .Field("saveOnStart", &PersistentSO::saveOnStart);
}

}  // namespace game
