#include "presentation/RagdollHandling.h"

#include "platform/reflect/Field.h"

namespace game {

void RagdollHandling::Bind() { engine::RegisterType<RagdollHandling, engine::Component>("RagdollHandling"); }

}  // namespace game
