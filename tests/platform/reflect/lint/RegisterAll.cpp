#include "RegisterAll.h"

#include "core/CoreTypes.h"
#include "platform/reflect/EngineTypes.h"
#include "services/ServiceTypes.h"

// Every service that ships assets adds its registration call here (and its
// library to lint_deps in ../tests.cmake), so the lint knows all their types.
void RegisterAllTypesForLint() {
  engine::RegisterEngineTypes();
  game::RegisterCoreTypes();
  game::RegisterServiceTypes();
}
