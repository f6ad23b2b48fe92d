#include "presentation/DetachableHandler.h"

#include "platform/reflect/Field.h"

namespace game {

void DetachableHandler::Bind() { engine::RegisterType<DetachableHandler, engine::Component>("DetachableHandler"); }

}  // namespace game
