#include "services/ServiceTypes.h"

#include "services/ObjectPooler.h"

namespace game {

void RegisterServiceTypes() { engine::RegisterType<ObjectPooler, engine::Component>("ObjectPooler"); }

}  // namespace game
