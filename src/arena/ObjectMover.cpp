#include "arena/ObjectMover.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Field.h"

namespace game {

void ObjectMover::Bind() {
  engine::RegisterType<ObjectMover, engine::Component>("ObjectMover")
      .Field("moveSpeed", &ObjectMover::moveSpeed)  // m per second
      .Field("initialPos", &ObjectMover::initialPos)
      .Field("limitPos", &ObjectMover::limitPos)  // m travelled before snapping back
      .Field("positiveX", &ObjectMover::positiveX);
}

void ObjectMover::Start() { initialPos = transform()->position(); }

void ObjectMover::Update() {
  engine::Transform* t = transform();
  if (glm::distance(t->position(), initialPos) < limitPos) {
    // The right direction is read in the object's own space, so it is applied twice.
    engine::Vector3 step = t->right() * moveSpeed * engine::Time::deltaTime;
    if (!positiveX) step = -step;
    t->Translate(t->TransformDirection(step));
  } else {
    t->SetPosition(initialPos);
  }
}

}  // namespace game
