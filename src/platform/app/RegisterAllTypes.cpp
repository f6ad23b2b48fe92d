#include "platform/app/RegisterAllTypes.h"

#include "core/CoreTypes.h"
#include "platform/reflect/EngineTypes.h"
#include "services/ServiceTypes.h"

namespace engine {

void RegisterAllTypes() {
  RegisterEngineTypes();
  game::RegisterCoreTypes();
  game::RegisterServiceTypes();
}

}  // namespace engine
