#include "presentation/EntityEffects.h"

#include "platform/reflect/Field.h"

namespace game {

void EntityEffects::Bind() { engine::RegisterType<EntityEffects, engine::Component>("EntityEffects"); }

}  // namespace game
