#include "combat/HitEffect.h"

#include "platform/reflect/Field.h"

namespace game {

void HitEffect::Bind() { engine::RegisterType<HitEffect, engine::Component>("HitEffect"); }

}  // namespace game
