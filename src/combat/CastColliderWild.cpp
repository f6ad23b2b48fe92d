#include "combat/CastColliderWild.h"

#include "platform/core/Time.h"

namespace game {

void CastColliderWild::DoOnTriggerEnter(engine::Collider* other) { breakTimeStamp = engine::Time::time; }

void CastColliderWild::OnTriggerStay(engine::Collider* other) {
  if (engine::Time::time - breakTimeStamp > breakTime) {
    Main(other);
    breakTimeStamp = engine::Time::time;
  }
}

}  // namespace game
