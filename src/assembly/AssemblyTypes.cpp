/*
 * Forwards one registration call to EntityController, the only type registered here.
 */
#include "assembly/AssemblyTypes.h"

#include "assembly/EntityController.h"

namespace game {

void RegisterAssemblyTypes() { EntityController::Bind(); }

}  // namespace game
