/*
 * Registers a component without fields or methods; only its type matters.
 */
#include "presentation/AmbientSoundSource.h"

#include "platform/reflect/Field.h"

namespace game {

void AmbientSoundSource::Bind() { engine::RegisterType<AmbientSoundSource, engine::Component>("AmbientSoundSource"); }

}  // namespace game
