// The physics component types, registered by name for data files and copies.
#include "platform/core/Type.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

void RegisterPhysicsTypes() {
  RegisterType<Collider, Component>("Collider");
  RegisterType<BoxCollider, Collider>("BoxCollider");
  RegisterType<SphereCollider, Collider>("SphereCollider");
  RegisterType<CapsuleCollider, Collider>("CapsuleCollider");
  RegisterType<Rigidbody, Component>("Rigidbody")
      .Method("WakeUp", &Rigidbody::WakeUp)
      .Method("Sleep", &Rigidbody::Sleep);
}

}  // namespace engine
