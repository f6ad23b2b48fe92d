/*
 * Repeats the base hit rule for objects that stay inside the volume, timed by one stamp that
 * entries and repeat hits both reset.
 */
#include "combat/CastColliderWild.h"

#include "platform/core/Time.h"
#include "platform/reflect/Field.h"

namespace game {

// Entry already runs Main, so the interval restarts here to prevent an immediate second hit. With
// breakTime 0.1, a newcomer at 0.08 delays everyone's next repeat until after 0.18.
void CastColliderWild::DoOnTriggerEnter(engine::Collider* /*other*/) { breakTimeStamp = engine::Time::time; }

void CastColliderWild::OnTriggerStay(engine::Collider* other) {
  if (engine::Time::time - breakTimeStamp > breakTime) {
    Main(other);
    breakTimeStamp = engine::Time::time;
  }
}

void CastColliderWild::Bind() {
  engine::RegisterType<CastColliderWild, CastCollider>("CastColliderWild")
      .Field("breakTime", &CastColliderWild::breakTime)  // seconds >= 0
      .Field("breakTimeStamp", &CastColliderWild::breakTimeStamp);
}

}  // namespace game
