/*
 * Turns the object a little each frame, by rotateSpeed scaled with the frame's duration, about the
 * local axis that rotationAxis selects. No angle is stored here: each Update builds on the local
 * rotation the transform holds at that moment.
 */
#include "arena/Rotator.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"

namespace game {

void Rotator::Bind() {
  engine::RegisterEnum<rotateAxis>({{"up", 0}, {"forward", 1}, {"right", 2}});
  engine::RegisterType<Rotator, engine::Component>("Rotator")
      .Field("rotateSpeed", &Rotator::rotateSpeed)  // degrees per second
      .Field("rotationAxis", &Rotator::rotationAxis);
}

void Rotator::Update() {
  // The object's own axes: a local rotation applied after the current one.
  const engine::Vector3 axis = rotationAxis == rotateAxis::up        ? engine::Vector3(0, 1, 0)
                               : rotationAxis == rotateAxis::forward ? engine::Vector3(0, 0, 1)
                                                                     : engine::Vector3(1, 0, 0);
  // At 90 degrees per second a frame of 0.02 s turns 1.8 degrees.
  const float degrees = rotateSpeed * engine::Time::deltaTime;
  transform()->SetLocalRotation(transform()->localRotation() * glm::angleAxis(glm::radians(degrees), axis));
}

}  // namespace game
