#include "arena/ExplosiveInteractable.h"

#include "platform/reflect/Field.h"

namespace game {

void ExplosiveInteractable::Bind() {
  engine::RegisterType<ExplosiveInteractable, engine::Component>("ExplosiveInteractable");
}

}  // namespace game
