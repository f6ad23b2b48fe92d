#include "presentation/SoundManager.h"

#include "platform/reflect/Field.h"

namespace game {

void SoundManager::Bind() { engine::RegisterType<SoundManager, engine::Component>("SoundManager"); }

}  // namespace game
