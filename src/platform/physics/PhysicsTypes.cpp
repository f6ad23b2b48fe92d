// The physics component types, registered by name with the fields that data
// files set (prefabs, scenes) and that copies carry.
#include "platform/core/Type.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Field.h"

namespace engine {

// The strings are the keys by which data files reach these types and fields, so renaming one
// breaks the files that use it, even though the C++ still compiles.
void RegisterPhysicsTypes() {
  // Ties each mode name to its number, for the collisionDetectionMode field registered below.
  RegisterEnum<CollisionDetectionMode>(
      {{"Discrete", 0}, {"Continuous", 1}, {"ContinuousDynamic", 2}, {"ContinuousSpeculative", 3}});
  // isTrigger and center are registered once, on the base. The box, sphere and capsule types name
  // Collider as their parent and add only their own dimensions.
  RegisterType<Collider, Component>("Collider")
      .Field("isTrigger", &Collider::isTrigger)
      .Field("center", &Collider::center);
  RegisterType<BoxCollider, Collider>("BoxCollider").Field("size", &BoxCollider::size);
  RegisterType<SphereCollider, Collider>("SphereCollider").Field("radius", &SphereCollider::radius);
  RegisterType<CapsuleCollider, Collider>("CapsuleCollider")
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
  // Besides its settings, this type exposes WakeUp and Sleep as methods that can be found by name.
  RegisterType<Rigidbody, Component>("Rigidbody")
      .Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("constraints", &Rigidbody::constraints)
      .Field("detectCollisions", &Rigidbody::detectCollisions)
      .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode)
      .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
      .Method("WakeUp", &Rigidbody::WakeUp)
      .Method("Sleep", &Rigidbody::Sleep);
  // Joints bring their own registration, so a new joint field does not belong in this function.
  Joint::Bind();
}

}  // namespace engine
